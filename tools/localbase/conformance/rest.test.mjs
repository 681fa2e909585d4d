// Table access exactly as the app's sync backend makes it, through @supabase/supabase-js:
// upsert (single, bulk, merge), select with filter and order, delete with filters, devices
// merged on their key; and what row-level security does to other users and to anon.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createClient, userClient } from './clients.mjs';
import { startStack } from './stack.mjs';

let stack, a, b;

const clip = (user, id, updatedAt, extra = {}) => ({
  id, user_id: user, origin_device_id: 'dev-1', created_at: '2026-01-01T10:00:00.000Z',
  updated_at: updatedAt, type: 'text', ciphertext: `c-${id}`, public_meta: { sourceApp: 'Notes' },
  ...extra,
});

before(async () => {
  stack = startStack();
  a = await userClient(stack, 'a@example.org');
  b = await userClient(stack, 'b@example.org');
});

after(() => stack.stop());

test('upsert, merge and select ordered by updated_at', async () => {
  let r = await a.client.from('clips').upsert(clip(a.id, 'c1', '2026-01-01T10:00:01.000Z'));
  assert.equal(r.error, null);
  assert.equal(r.status, 201);
  r = await a.client.from('clips').upsert([
    clip(a.id, 'c2', '2026-01-01T10:00:03.123456Z', { blob_path: `${a.id}/c2` }),
    clip(a.id, 'c3', '2026-01-01T10:00:02.000Z'),
  ]);
  assert.equal(r.error, null);
  // The same id again merges into the existing row.
  r = await a.client.from('clips').upsert(clip(a.id, 'c1', '2026-01-01T10:00:04.000Z', { ciphertext: 'newer' }));
  assert.equal(r.error, null);
  assert.equal(r.status, 200);

  const { data, error } = await a.client.from('clips').select()
    .eq('user_id', a.id).order('updated_at', { ascending: false, nullsFirst: false });
  assert.equal(error, null);
  assert.deepEqual(data.map((row) => row.id), ['c1', 'c2', 'c3']);
  assert.equal(data[0].ciphertext, 'newer');
  assert.equal(data[0].updated_at, '2026-01-01T10:00:04+00:00');
  assert.equal(data[1].updated_at, '2026-01-01T10:00:03.123456+00:00');
  assert.equal(data[1].blob_path, `${a.id}/c2`);
  assert.equal(data[2].blob_path, null);
  assert.deepEqual(data[0].public_meta, { sourceApp: 'Notes' });
});

test('delete with a user filter and a cutoff', async () => {
  await a.client.from('clips').upsert(clip(a.id, 'old', '2025-12-01T00:00:00.000Z'));
  const { error, status } = await a.client.from('clips').delete()
    .eq('user_id', a.id).lt('updated_at', '2026-01-01T00:00:00.000+00:00');
  assert.equal(error, null);
  assert.equal(status, 204);
  const { data } = await a.client.from('clips').select('id').eq('user_id', a.id);
  assert.ok(!data.some((row) => row.id === 'old'));
});

test('devices merge on user and device id', async () => {
  const device = (seen) => ({ user_id: a.id, device_id: 'dev-1', last_seen_at: seen, platform: 'linux', app_version: '0.1.0' });
  for (const seen of ['2026-01-01T10:00:00Z', '2026-01-02T10:00:00Z']) {
    const { error } = await a.client.from('devices').upsert(device(seen), { onConflict: 'user_id,device_id' });
    assert.equal(error, null);
  }
  const { data } = await a.client.from('devices').select()
    .eq('user_id', a.id).order('last_seen_at', { ascending: false, nullsFirst: false });
  assert.equal(data.length, 1);
  assert.equal(data[0].last_seen_at, '2026-01-02T10:00:00+00:00');
});

test('another user sees nothing of them and cannot write or delete them', async () => {
  const { data } = await b.client.from('clips').select().eq('user_id', a.id);
  assert.deepEqual(data, []);
  const write = await b.client.from('clips').upsert(clip(a.id, 'intruder', '2026-01-01T10:00:00Z'));
  assert.equal(write.status, 403);
  assert.equal(write.error.code, '42501');
  assert.equal(write.error.message, 'new row violates row-level security policy for table "clips"');
  const gone = await b.client.from('clips').delete().eq('user_id', a.id);
  assert.equal(gone.error, null);
  const { data: still } = await a.client.from('clips').select('id').eq('user_id', a.id);
  assert.equal(still.length, 3);
});

test('anon is granted nothing: it may neither read nor write', async () => {
  const anon = createClient(stack.url, stack.anon_key);
  const read = await anon.from('clips').select();
  assert.equal(read.status, 401);
  assert.equal(read.error.code, '42501');
  assert.equal(read.error.message, 'permission denied for table clips');
  const write = await anon.from('clips').upsert(clip(a.id, 'anon', '2026-01-01T10:00:00Z'));
  assert.equal(write.status, 401);
  assert.equal(write.error.code, '42501');
});

test('delete without a filter and unknown tables are refused', async () => {
  const all = await a.client.from('clips').delete();
  assert.equal(all.status, 400);
  assert.equal(all.error.code, '21000');
  const unknown = await a.client.from('secrets').select();
  assert.equal(unknown.status, 404);
  const badColumn = await a.client.from('clips').select().eq('nope', 'x');
  assert.equal(badColumn.status, 400);
});

test('an expired access token gets the expired-JWT error', async () => {
  const short = startStack(1);
  try {
    const user = await userClient(short, 'c@example.org');
    await new Promise((resolve) => setTimeout(resolve, 2100));
    // Sent as the client sends it; the library itself would refresh first.
    const response = await fetch(`${short.url}/rest/v1/clips?select=*`, {
      headers: { apikey: short.anon_key, Authorization: `Bearer ${user.session.access_token}` },
    });
    assert.equal(response.status, 401);
    assert.match(response.headers.get('www-authenticate'), /JWT expired/);
    const body = await response.json();
    assert.equal(body.code, 'PGRST303');
    assert.equal(body.message, 'JWT expired');
    // The library refreshes an expired session before asking.
    const { error, status } = await user.client.from('clips').select();
    assert.equal(error, null);
    assert.equal(status, 200);
  } finally {
    short.stop();
  }
});
