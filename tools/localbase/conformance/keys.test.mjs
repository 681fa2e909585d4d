// A project as one is created today, through @supabase/supabase-js: publishable and secret keys
// beside the legacy JWTs, and tables that reach the API only through the setup SQL's grants.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createClient, userClient, waitFor } from './clients.mjs';
import { startStack } from './stack.mjs';

const legacySql = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..', 'tests', 'sync',
  'legacy-setup.sql');

let stack, a;

const clip = (user, id) => ({
  id, user_id: user, origin_device_id: 'dev-1', created_at: '2026-01-01T10:00:00.000Z',
  updated_at: new Date().toISOString(), type: 'text', ciphertext: `c-${id}`, public_meta: {},
});

const subscribed = (channel) => new Promise((resolve, reject) => {
  channel.subscribe((status, err) => {
    if (status === 'SUBSCRIBED') resolve();
    else if (status === 'CHANNEL_ERROR' || status === 'TIMED_OUT') reject(err ?? new Error(status));
  });
});

before(async () => {
  stack = startStack();
  a = await userClient(stack, 'keys@example.org', stack.publishable_key);
});

after(async () => {
  await a.client.removeAllChannels();
  stack.stop();
});

test('the stack issues both key forms', () => {
  assert.match(stack.publishable_key, /^sb_publishable_[A-Za-z0-9_-]+$/);
  assert.match(stack.secret_key, /^sb_secret_[A-Za-z0-9_-]+$/);
  assert.equal(stack.anon_key.split('.').length, 3);
});

test('a publishable key signs in, writes, reads, subscribes and uploads', async () => {
  const events = [];
  const channel = a.client.channel('keys-a')
    .on('postgres_changes', { event: '*', schema: 'public', table: 'clips', filter: `user_id=eq.${a.id}` },
      (e) => events.push(e));
  await subscribed(channel);
  assert.equal((await a.client.from('clips').upsert(clip(a.id, 'k1'))).error, null);
  const { data, error } = await a.client.from('clips').select('id').eq('user_id', a.id);
  assert.equal(error, null);
  assert.deepEqual(data.map((row) => row.id), ['k1']);
  assert.ok(await waitFor(() => events.length >= 1), 'the change arrives');
  const path = `${a.id}/k1`;
  const up = await a.client.storage.from('clipboard-blobs').upload(path, new Uint8Array([1, 2, 3]),
    { upsert: true, contentType: 'application/octet-stream' });
  assert.equal(up.error, null);
  const down = await a.client.storage.from('clipboard-blobs').download(path);
  assert.equal(down.error, null);
  assert.deepEqual([...new Uint8Array(await down.data.arrayBuffer())], [1, 2, 3]);
});

test('a key that is no JWT is refused as a bearer; a secret key runs as the service role', async () => {
  const asBearer = await fetch(`${stack.url}/rest/v1/clips?select=id`, {
    headers: { apikey: stack.publishable_key, Authorization: `Bearer ${stack.publishable_key}` },
  });
  assert.equal(asBearer.status, 401);
  assert.equal((await asBearer.json()).code, 'PGRST301');
  const alone = await fetch(`${stack.url}/rest/v1/clips?select=id`, {
    headers: { apikey: stack.publishable_key },
  });
  assert.equal(alone.status, 401);
  assert.equal((await alone.json()).code, '42501');
  // The secret key runs as service_role, which the setup SQL grants nothing: refused as a role
  // that is not anon (403, not 401).
  const service = await fetch(`${stack.url}/rest/v1/clips?select=id`, {
    headers: { apikey: stack.secret_key },
  });
  assert.equal(service.status, 403);
  assert.equal((await service.json()).code, '42501');
  const unknown = await fetch(`${stack.url}/rest/v1/clips`, { headers: { apikey: 'sb_publishable_nope' } });
  assert.equal(unknown.status, 401);
});

test('without grants the tables and the realtime filter are refused, as the service does', async () => {
  const legacy = startStack(3600, { QUILLET_SETUP_SQL_FILE: legacySql });
  try {
    const user = await userClient(legacy, 'legacy@example.org', legacy.publishable_key);
    const write = await user.client.from('clips').upsert(clip(user.id, 'l1'));
    assert.equal(write.status, 403);
    assert.equal(write.error.code, '42501');
    assert.equal(write.error.message, 'permission denied for table clips');
    const read = await user.client.from('clips').select();
    assert.equal(read.status, 403);

    const system = [];
    const channel = user.client.channel('legacy')
      .on('postgres_changes', { event: '*', schema: 'public', table: 'clips', filter: `user_id=eq.${user.id}` },
        () => {})
      .on('system', {}, (message) => system.push(message));
    await subscribed(channel).catch(() => {});
    assert.ok(await waitFor(() => system.some((m) => m.status === 'error')), 'the filter is refused');
    assert.match(system.find((m) => m.status === 'error').message, /Unable to subscribe/);
    await user.client.removeAllChannels();
  } finally {
    legacy.stop();
  }
});
