// What the app's newer sync needs of a project, through @supabase/supabase-js: the account's
// workspace record (created once, its key parameters fixed, never deleted through the API), an
// update that replaces a clip only while its version is the one read, realtime protocol 2.0.0
// (the client's default) beside 1.0.0, and a paused project answering every call 540.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import WebSocket from 'ws';
import { userClient, waitFor } from './clients.mjs';
import { startStack } from './stack.mjs';

let stack, a, b;

const workspace = (user, salt) => ({
  user_id: user, key_format: 2, kdf_salt: salt, kdf_memory_kib: 65536, kdf_iterations: 4,
  kdf_parallelism: 1, migrating: true,
});

const control = async (body) => {
  const response = await fetch(`${stack.url}/localbase/v1/control`, {
    method: 'POST',
    headers: { apikey: stack.service_key, 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  assert.equal(response.status, 200);
};

// The first frame the socket answers to `frame`, as text.
const firstAnswer = (vsn, frame) => new Promise((resolve, reject) => {
  const ws = new WebSocket(`${stack.url.replace('http', 'ws')}/realtime/v1/websocket?apikey=${stack.anon_key}&vsn=${vsn}`);
  ws.on('open', () => ws.send(JSON.stringify(frame)));
  ws.on('message', (m) => { resolve(JSON.parse(m.toString())); ws.close(); });
  ws.on('unexpected-response', (request, response) => { resolve({ status: response.statusCode }); ws.terminate(); });
  ws.on('error', reject);
});

before(async () => {
  stack = startStack();
  a = await userClient(stack, 'ws-a@example.org');
  b = await userClient(stack, 'ws-b@example.org');
});

after(async () => {
  await a.client.removeAllChannels();
  stack.stop();
});

test('the workspace record is created once and its key parameters stay', async () => {
  const first = await a.client.from('workspaces')
    .upsert(workspace(a.id, 'c2FsdHNhbHRzYWx0c2FsdA=='), { ignoreDuplicates: true });
  assert.equal(first.error, null);
  // A second device creating one at the same time keeps the first.
  const second = await a.client.from('workspaces')
    .upsert(workspace(a.id, 'b3RoZXJvdGhlcm90aGVyMQ=='), { ignoreDuplicates: true });
  assert.equal(second.error, null);
  const { data } = await a.client.from('workspaces').select().eq('user_id', a.id);
  assert.equal(data.length, 1);
  assert.equal(data[0].kdf_salt, 'c2FsdHNhbHRzYWx0c2FsdA==');
  assert.equal(data[0].migrating, true);

  assert.equal((await a.client.from('workspaces').update({ migrating: false }).eq('user_id', a.id)).error, null);
  const salt = await a.client.from('workspaces').update({ kdf_salt: 'eA==' }).eq('user_id', a.id);
  assert.equal(salt.error?.code, '42501');
  const format = await a.client.from('workspaces').update({ key_format: 1 }).eq('user_id', a.id);
  assert.equal(format.error?.code, '42501');
  const removed = await a.client.from('workspaces').delete().eq('user_id', a.id);
  assert.equal(removed.error?.code, '42501');
  const again = await a.client.from('workspaces').select().eq('user_id', a.id);
  assert.deepEqual(again.data.map((row) => [row.kdf_salt, row.migrating]), [['c2FsdHNhbHRzYWx0c2FsdA==', false]]);

  // Another user sees nothing of it and cannot write one for A.
  assert.deepEqual((await b.client.from('workspaces').select()).data, []);
  const foreign = await b.client.from('workspaces').insert(workspace(a.id, 'eA=='));
  assert.equal(foreign.error?.code, '42501');
});

test('an update replaces a clip only while its version is the one read', async () => {
  const row = {
    id: 'rw1', user_id: a.id, origin_device_id: 'd', created_at: '2026-01-01T10:00:00Z',
    updated_at: '2026-01-01T10:00:01.123456Z', type: 'text', ciphertext: 'old', public_meta: {},
  };
  assert.equal((await a.client.from('clips').upsert(row)).error, null);
  const stale = await a.client.from('clips').update({ ciphertext: 'v2:stale' })
    .eq('user_id', a.id).eq('id', 'rw1').eq('updated_at', '2026-01-01T10:00:01.123455+00:00').select('user_id');
  assert.equal(stale.error, null);
  assert.deepEqual(stale.data, []);
  const current = await a.client.from('clips').update({ ciphertext: 'v2:new' })
    .eq('user_id', a.id).eq('id', 'rw1').eq('updated_at', '2026-01-01T10:00:01.123456+00:00').select('user_id');
  assert.equal(current.error, null);
  assert.deepEqual(current.data, [{ user_id: a.id }]);
  const { data } = await a.client.from('clips').select('ciphertext,updated_at').eq('id', 'rw1');
  assert.deepEqual(data, [{ ciphertext: 'v2:new', updated_at: '2026-01-01T10:00:01.123456+00:00' }]);
  // B's update of A's clip changes nothing.
  const foreign = await b.client.from('clips').update({ ciphertext: 'x' }).eq('id', 'rw1').select('user_id');
  assert.deepEqual(foreign.data, []);
});

test('realtime speaks protocol 2.0.0 in arrays and 1.0.0 in objects', async () => {
  assert.equal(a.client.realtime.vsn, '2.0.0', 'the official client sends vsn=2.0.0');
  const join = { config: { postgres_changes: [{ event: '*', schema: 'public', table: 'clips', filter: `user_id=eq.${a.id}` }] },
    access_token: a.session.access_token };
  assert.deepEqual(await firstAnswer('2.0.0', [null, '1', 'phoenix', 'heartbeat', {}]),
    [null, '1', 'phoenix', 'phx_reply', { status: 'ok', response: {} }]);
  const reply = await firstAnswer('2.0.0', ['3', '3', 'realtime:v2', 'phx_join', join]);
  assert.deepEqual(reply.slice(0, 4), ['3', '3', 'realtime:v2', 'phx_reply']);
  assert.equal(reply[4].status, 'ok');
  const old = await firstAnswer('1.0.0', { topic: 'phoenix', event: 'heartbeat', payload: {}, ref: '7' });
  assert.deepEqual(old, { topic: 'phoenix', event: 'phx_reply', payload: { status: 'ok', response: {} }, ref: '7' });
  // A version the server has no serializer for is refused at the handshake, as Phoenix does.
  assert.deepEqual(await firstAnswer('3.0.0', {}), { status: 403 });

  // The official client's own channel, in 2.0.0, gets the changes.
  const events = [];
  const channel = a.client.channel('v2-clips')
    .on('postgres_changes', { event: '*', schema: 'public', table: 'clips', filter: `user_id=eq.${a.id}` }, (e) => events.push(e));
  await new Promise((resolve, reject) => channel.subscribe((status, err) => {
    if (status === 'SUBSCRIBED') resolve();
    else if (status === 'CHANNEL_ERROR' || status === 'TIMED_OUT') reject(err ?? new Error(status));
  }));
  assert.equal((await a.client.from('clips').update({ ciphertext: 'v2:newer' }).eq('id', 'rw1')).error, null);
  assert.ok(await waitFor(() => events.length >= 1), 'the change arrives over 2.0.0');
  assert.equal(events[0].new.ciphertext, 'v2:newer');
  await a.client.removeChannel(channel);
});

test('a paused project answers every call 540 until it is resumed', async () => {
  await control({ paused: true });
  try {
    const select = await a.client.from('clips').select('id');
    assert.equal(select.status, 540);
    const refresh = await a.client.auth.refreshSession({ refresh_token: a.session.refresh_token });
    assert.equal(refresh.error?.status, 540);
    const download = await a.client.storage.from('clipboard-blobs').download(`${a.id}/x`);
    assert.ok(download.error);
    assert.deepEqual(await firstAnswer('2.0.0', [null, '1', 'phoenix', 'heartbeat', {}]), { status: 540 });
  } finally {
    await control({ paused: false });
  }
  const select = await a.client.from('clips').select('id').eq('user_id', a.id);
  assert.equal(select.error, null);
  assert.deepEqual(select.data, [{ id: 'rw1' }]);
  // The refresh token is still good: the pause took nobody's login. (Asked directly: auth-js
  // answers the same token's failure from a cache for a minute.)
  const refresh = await fetch(`${stack.url}/auth/v1/token?grant_type=refresh_token`, {
    method: 'POST',
    headers: { apikey: stack.anon_key, 'Content-Type': 'application/json' },
    body: JSON.stringify({ refresh_token: a.session.refresh_token }),
  });
  assert.equal(refresh.status, 200);
});
