// Clients of the official library, set up as the tests need them.
import { createClient as create } from '@supabase/supabase-js';
import WebSocket from 'ws';

export const options = {
  auth: { persistSession: false, autoRefreshToken: false },
  // Node 20 has no WebSocket of its own.
  realtime: { transport: WebSocket },
};

export const createClient = (url, key) => create(url, key, options);

// A signed-in client for a new user created through the admin API, with the project key given
// (the legacy anon key by default).
export async function userClient(stack, email, key = stack.anon_key) {
  const admin = createClient(stack.url, stack.service_key);
  const { data: created, error } = await admin.auth.admin.createUser({ email, password: 'secret123', email_confirm: true });
  if (error) throw error;
  const client = createClient(stack.url, key);
  const { data, error: signInError } = await client.auth.signInWithPassword({ email, password: 'secret123' });
  if (signInError) throw signInError;
  return { client, id: created.user.id, session: data.session };
}

// Polls `check` every 50 ms until it holds or `ms` have passed; its last answer.
export const waitFor = async (check, ms = 5000) => {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (check()) return true;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return check();
};
