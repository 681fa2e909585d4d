// Auth as @supabase/supabase-js speaks it: admin user creation, password sign-in, the current
// user, refresh with rotation, sign-out, and the gateway's API-key check.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createClient as create } from '@supabase/supabase-js';
import { options } from './clients.mjs';
import { startStack } from './stack.mjs';

let stack;
const createClient = (url, key, opts) => create(url, key, opts);

before(async () => {
  stack = startStack();
  const admin = createClient(stack.url, stack.service_key, options);
  for (const email of ['a@example.org', 'b@example.org']) {
    const { error } = await admin.auth.admin.createUser({ email, password: 'secret123', email_confirm: true });
    assert.equal(error, null);
  }
});

after(() => stack.stop());

test('admin creation of an existing email is refused', async () => {
  const admin = createClient(stack.url, stack.service_key, options);
  const { error } = await admin.auth.admin.createUser({ email: 'a@example.org', password: 'secret123' });
  assert.equal(error.status, 422);
  assert.equal(error.code, 'email_exists');
});

test('admin creation needs the service key', async () => {
  const anon = createClient(stack.url, stack.anon_key, options);
  const { error } = await anon.auth.admin.createUser({ email: 'c@example.org', password: 'secret123' });
  assert.equal(error.status, 403);
  assert.equal(error.code, 'not_admin');
});

test('password sign-in gives a session with a real JWT', async () => {
  const client = createClient(stack.url, stack.anon_key, options);
  const { data, error } = await client.auth.signInWithPassword({ email: 'a@example.org', password: 'secret123' });
  assert.equal(error, null);
  const { session, user } = data;
  assert.equal(user.email, 'a@example.org');
  assert.equal(session.token_type, 'bearer');
  assert.equal(session.expires_in, 3600);
  assert.match(session.refresh_token, /^[a-z0-9]{12}$/);
  const claims = JSON.parse(Buffer.from(session.access_token.split('.')[1], 'base64url'));
  assert.equal(claims.sub, user.id);
  assert.equal(claims.role, 'authenticated');
  assert.equal(claims.aud, 'authenticated');
  assert.equal(claims.email, 'a@example.org');
  assert.ok(claims.session_id);
  assert.equal(claims.exp - claims.iat, 3600);
});

test('a wrong password is invalid_credentials', async () => {
  const client = createClient(stack.url, stack.anon_key, options);
  const { error } = await client.auth.signInWithPassword({ email: 'a@example.org', password: 'nope-nope' });
  assert.equal(error.status, 400);
  assert.equal(error.code, 'invalid_credentials');
  assert.equal(error.message, 'Invalid login credentials');
});

test('get user, refresh with rotation, sign out', async () => {
  const client = createClient(stack.url, stack.anon_key, options);
  const { data: signIn } = await client.auth.signInWithPassword({ email: 'b@example.org', password: 'secret123' });
  const first = signIn.session;

  const { data: got, error: getError } = await client.auth.getUser(first.access_token);
  assert.equal(getError, null);
  assert.equal(got.user.email, 'b@example.org');

  const { data: refreshed, error: refreshError } = await client.auth.refreshSession({ refresh_token: first.refresh_token });
  assert.equal(refreshError, null);
  assert.notEqual(refreshed.session.refresh_token, first.refresh_token);
  assert.equal(refreshed.session.user.id, first.user.id);

  // A retried refresh (the parent of the active token) gets the active token back.
  const reuse = createClient(stack.url, stack.anon_key, options);
  const { data: retried } = await reuse.auth.refreshSession({ refresh_token: first.refresh_token });
  assert.equal(retried.session.refresh_token, refreshed.session.refresh_token);
  // Rotate once more: the first token is now two generations old and refused.
  const { data: third } = await client.auth.refreshSession({ refresh_token: refreshed.session.refresh_token });
  assert.notEqual(third.session.refresh_token, refreshed.session.refresh_token);
  const { error: reuseError } = await reuse.auth.refreshSession({ refresh_token: first.refresh_token });
  assert.equal(reuseError.status, 400);
  assert.equal(reuseError.code, 'refresh_token_already_used');

  const { error: unknownError } = await reuse.auth.refreshSession({ refresh_token: 'abcdefghijkl' });
  assert.equal(unknownError.code, 'refresh_token_not_found');

  const { error: signOutError } = await client.auth.signOut();
  assert.equal(signOutError, null);
  // The server's answer, and how the client reads it.
  const raw = await fetch(`${stack.url}/auth/v1/user`, {
    headers: { apikey: stack.anon_key, Authorization: `Bearer ${third.session.access_token}` },
  });
  assert.equal(raw.status, 403);
  assert.equal(raw.headers.get('x-sb-error-code'), 'session_not_found');
  const { error: afterError } = await client.auth.getUser(third.session.access_token);
  assert.equal(afterError.name, 'AuthSessionMissingError');
});

test('the gateway checks the API key', async () => {
  const missing = await fetch(`${stack.url}/auth/v1/user`);
  assert.equal(missing.status, 401);
  assert.equal((await missing.json()).message, 'No API key found in request');
  const wrong = await fetch(`${stack.url}/auth/v1/user`, { headers: { apikey: 'not-a-key' } });
  assert.equal(wrong.status, 401);
  assert.equal((await wrong.json()).message, 'Invalid API key');
});

test('the stack restarts with its users, data and keys', async () => {
  const before = { anon: stack.anon_key, service: stack.service_key };
  stack.restart();
  assert.equal(stack.anon_key, before.anon);
  assert.equal(stack.service_key, before.service);
  const client = createClient(stack.url, stack.anon_key, options);
  const { data, error } = await client.auth.signInWithPassword({ email: 'a@example.org', password: 'secret123' });
  assert.equal(error, null);
  assert.equal(data.user.email, 'a@example.org');
});
