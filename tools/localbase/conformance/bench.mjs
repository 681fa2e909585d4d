// The same work as quillet_sync_benchmarks, done by the official JS client on the stack named by
// QUILLET_LOCALBASE_URL / _ANON_KEY / _SERVICE_KEY: bulk upsert and fetch of 10,000 records
// (batches and pages as the C++ client sends them), delivery of another client's change to a
// realtime channel (median of 20), and a 10 MB blob each way. Prints one line per figure.
import { createClient } from './clients.mjs';
import { randomBytes } from 'node:crypto';

const stack = {
  url: process.env.QUILLET_LOCALBASE_URL,
  anon_key: process.env.QUILLET_LOCALBASE_ANON_KEY,
  service_key: process.env.QUILLET_LOCALBASE_SERVICE_KEY,
};
const email = 'bench-js@example.org';
const password = 'bench-password';

const admin = createClient(stack.url, stack.service_key);
const created = await admin.auth.admin.createUser({ email, password, email_confirm: true });
if (created.error) throw created.error;
const user = created.data.user.id;
const signedIn = async () => {
  const client = createClient(stack.url, stack.anon_key);
  const { error } = await client.auth.signInWithPassword({ email, password });
  if (error) throw error;
  return client;
};
const client = await signedIn();
const other = await signedIn();

const row = (i, updatedAt) => ({
  id: `js-bench-${String(i).padStart(6, '0')}`, user_id: user, origin_device_id: 'bench-device',
  created_at: '2026-01-01T10:00:00.000Z', updated_at: updatedAt, type: 'text',
  ciphertext: 'A'.repeat(220), public_meta: { sourceApp: 'Terminal', type: 'text' },
});
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const time = async (runs, work) => {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    await work(i);
    times.push(performance.now() - start);
  }
  return median(times);
};
const report = (name, ms) => console.log(`js ${name}: ${ms.toFixed(1)} ms (median)`);

const rows = Array.from({ length: 10000 }, (_, i) => row(i, '2026-02-01T00:00:00Z'));
report('bulk upsert 10,000', await time(3, async () => {
  for (let start = 0; start < rows.length; start += 500) {
    const { error } = await client.from('clips').upsert(rows.slice(start, start + 500));
    if (error) throw error;
  }
}));

report('fetch 10,000', await time(5, async () => {
  let all = [];
  for (let offset = 0; ; offset += 1000) {
    const { data, error } = await client.from('clips').select('*').eq('user_id', user)
      .order('updated_at', { ascending: false, nullsFirst: false }).order('id')
      .range(offset, offset + 999);
    if (error) throw error;
    all = all.concat(data);
    if (data.length < 1000) break;
  }
  if (all.length !== 10000) throw new Error(`fetched ${all.length}`);
}));

let arrived = null;
const channel = client.channel('bench').on('postgres_changes',
  { event: '*', schema: 'public', table: 'clips', filter: `user_id=eq.${user}` },
  (event) => { if (arrived && event.new?.id === arrived.id) arrived.resolve(); });
await new Promise((resolve, reject) => channel.subscribe((status) => {
  if (status === 'SUBSCRIBED') resolve();
  else if (status !== 'CLOSED') reject(new Error(status));
}));
report('change -> delivery', await time(20, async (i) => {
  const changed = row(i, new Date(Date.UTC(2027, 0, 1) + i).toISOString());
  const done = new Promise((resolve) => { arrived = { id: changed.id, resolve }; });
  const { error } = await other.from('clips').upsert(changed);
  if (error) throw error;
  await done;
}));
await client.removeChannel(channel);

const blob = randomBytes(10 * 1024 * 1024);
const path = `${user}/blob`;
report('blob upload 10 MB', await time(5, async () => {
  const { error } = await client.storage.from('clipboard-blobs')
    .upload(path, blob, { upsert: true, contentType: 'application/octet-stream', cacheControl: '3600' });
  if (error) throw error;
}));
report('blob download 10 MB', await time(5, async () => {
  const { data, error } = await client.storage.from('clipboard-blobs').download(path);
  if (error) throw error;
  if ((await data.arrayBuffer()).byteLength !== blob.length) throw new Error('wrong size');
}));
await client.from('clips').delete().eq('user_id', user);
process.exit(0);
