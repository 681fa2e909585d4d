// Realtime as the app's clip watch uses it, through @supabase/supabase-js: a channel with
// postgres_changes on clips filtered to the user gets INSERT and UPDATE; the key-only DELETE
// reaches an unfiltered channel; another user's channels get none of it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { userClient, waitFor } from './clients.mjs';
import { startStack } from './stack.mjs';

let stack, a, b;

const clip = (user, id, updatedAt, ciphertext = 'c') => ({
  id, user_id: user, origin_device_id: 'dev-1', created_at: '2026-01-01T10:00:00.000Z',
  updated_at: updatedAt, type: 'text', ciphertext, public_meta: {},
});

// Subscribes and collects events; resolves once the channel is SUBSCRIBED.
function watch(user, name, filter) {
  const events = [];
  const binding = { event: '*', schema: 'public', table: 'clips', ...(filter ? { filter } : {}) };
  const channel = user.client.channel(name).on('postgres_changes', binding, (e) => events.push(e));
  const ready = new Promise((resolve, reject) => {
    channel.subscribe((status, err) => {
      if (status === 'SUBSCRIBED') resolve();
      else if (status === 'CHANNEL_ERROR' || status === 'TIMED_OUT') reject(err ?? new Error(status));
    });
  });
  return { events, channel, ready };
}

before(async () => {
  stack = startStack();
  a = await userClient(stack, 'a@example.org');
  b = await userClient(stack, 'b@example.org');
});

after(async () => {
  await a.client.removeAllChannels();
  await b.client.removeAllChannels();
  stack.stop();
});

test('changes reach the owner only', async () => {
  const mine = watch(a, 'clips-a', `user_id=eq.${a.id}`);
  const all = watch(a, 'clips-a-all');
  const theirs = watch(b, 'clips-b', `user_id=eq.${a.id}`);
  const theirsAll = watch(b, 'clips-b-all');
  await Promise.all([mine.ready, all.ready, theirs.ready, theirsAll.ready]);

  assert.equal((await a.client.from('clips').upsert(clip(a.id, 'r1', '2026-01-01T10:00:01Z'))).error, null);
  assert.ok(await waitFor(() => mine.events.length >= 1), 'INSERT arrives');
  assert.equal(mine.events[0].eventType, 'INSERT');
  assert.equal(mine.events[0].new.id, 'r1');
  assert.equal(mine.events[0].new.user_id, a.id);
  assert.equal(mine.events[0].new.updated_at, '2026-01-01T10:00:01+00:00');
  assert.match(mine.events[0].commit_timestamp, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);

  assert.equal((await a.client.from('clips').upsert(clip(a.id, 'r1', '2026-01-01T10:00:02Z', 'changed'))).error, null);
  assert.ok(await waitFor(() => mine.events.length >= 2), 'UPDATE arrives');
  assert.equal(mine.events[1].eventType, 'UPDATE');
  assert.equal(mine.events[1].new.ciphertext, 'changed');
  assert.equal(mine.events[1].old.id, 'r1');

  assert.equal((await a.client.from('clips').delete().eq('id', 'r1')).error, null);
  // Without REPLICA IDENTITY FULL a delete carries only the key, so only unfiltered channels see it.
  assert.ok(await waitFor(() => all.events.some((e) => e.eventType === 'DELETE')), 'DELETE arrives');
  const deleted = all.events.find((e) => e.eventType === 'DELETE');
  assert.deepEqual(deleted.old, { id: 'r1' });
  assert.equal(mine.events.length, 2);

  assert.equal(theirs.events.length, 0);
  assert.ok(!theirsAll.events.some((e) => e.eventType !== 'DELETE'), 'no rows of A reach B');
});

test('a join with an expired token is refused', async () => {
  const short = startStack(1);
  try {
    const user = await userClient(short, 'c@example.org');
    await new Promise((resolve) => setTimeout(resolve, 2100));
    const { default: WS } = await import('ws');
    const ws = new WS(`${short.url.replace('http', 'ws')}/realtime/v1/websocket?apikey=${short.anon_key}&vsn=1.0.0`);
    const reply = await new Promise((resolve, reject) => {
      ws.on('open', () => ws.send(JSON.stringify({
        topic: 'realtime:x', event: 'phx_join', ref: '1', join_ref: '1',
        payload: { config: { postgres_changes: [{ event: '*', schema: 'public', table: 'clips' }] },
                   access_token: user.session.access_token },
      })));
      ws.on('message', (m) => resolve(JSON.parse(m.toString())));
      ws.on('error', reject);
    });
    ws.close();
    assert.equal(reply.event, 'phx_reply');
    assert.equal(reply.ref, '1');
    assert.equal(reply.payload.status, 'error');
    assert.match(reply.payload.response.reason, /^InvalidJWTToken: Token has expired/);
  } finally {
    short.stop();
  }
});
