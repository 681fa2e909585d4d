// Blob storage as the app's sync backend uses it, through @supabase/supabase-js: upload with
// upsert into the private bucket under the user's own folder, overwrite, download; and refusal
// outside one's own folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { userClient } from './clients.mjs';
import { startStack } from './stack.mjs';

let stack, a, b;
const bucket = 'clipboard-blobs';
const upload = (user, path, bytes, upsert = true) =>
  user.client.storage.from(bucket).upload(path, bytes, {
    contentType: 'application/octet-stream', upsert, cacheControl: '3600',
  });
const bytesOf = async (blob) => Buffer.from(await blob.arrayBuffer());

before(async () => {
  stack = startStack();
  a = await userClient(stack, 'a@example.org');
  b = await userClient(stack, 'b@example.org');
});

after(() => stack.stop());

test('upload, overwrite and download in the own folder', async () => {
  const path = `${a.id}/clip-1`;
  let r = await upload(a, path, new Uint8Array([1, 2, 3, 250]));
  assert.equal(r.error, null);
  assert.equal(r.data.path, path);
  assert.equal(r.data.fullPath, `${bucket}/${path}`);
  let d = await a.client.storage.from(bucket).download(path);
  assert.equal(d.error, null);
  assert.deepEqual(await bytesOf(d.data), Buffer.from([1, 2, 3, 250]));

  r = await upload(a, path, new Uint8Array([9, 9]));
  assert.equal(r.error, null);
  d = await a.client.storage.from(bucket).download(path);
  assert.deepEqual(await bytesOf(d.data), Buffer.from([9, 9]));
});

test('without upsert an existing object is a duplicate', async () => {
  const path = `${a.id}/clip-2`;
  assert.equal((await upload(a, path, new Uint8Array([1]))).error, null);
  const { error } = await upload(a, path, new Uint8Array([2]), false);
  assert.equal(error.statusCode, '409');
  assert.equal(error.message, 'The resource already exists');
});

test('another user can neither read nor write into the folder', async () => {
  const path = `${a.id}/clip-3`;
  assert.equal((await upload(a, path, new Uint8Array([7]))).error, null);
  const read = await b.client.storage.from(bucket).download(path);
  assert.notEqual(read.error, null);
  assert.equal(read.data, null);
  const write = await upload(b, path, new Uint8Array([6]));
  assert.equal(write.error.statusCode, '403');
  assert.equal(write.error.message, 'new row violates row-level security policy');
  const elsewhere = await upload(b, `${a.id}/clip-4`, new Uint8Array([6]), false);
  assert.equal(elsewhere.error.statusCode, '403');
  const d = await a.client.storage.from(bucket).download(path);
  assert.deepEqual(await bytesOf(d.data), Buffer.from([7]));
});

test('an unknown bucket is reported', async () => {
  const { error } = await a.client.storage.from('nope').upload(`${a.id}/x`, new Uint8Array([1]));
  assert.equal(error.statusCode, '404');
  assert.equal(error.message, 'Bucket not found');
});

test('remove deletes the own objects named, and only those', async () => {
  const mine = [`${a.id}/clip-5`, `${a.id}/clip-6`];
  for (const path of mine) assert.equal((await upload(a, path, new Uint8Array([5]))).error, null);
  // Another user's removal of them deletes nothing and is no error.
  const foreign = await b.client.storage.from(bucket).remove(mine);
  assert.equal(foreign.error, null);
  assert.deepEqual(foreign.data, []);
  assert.equal((await a.client.storage.from(bucket).download(mine[0])).error, null);

  const { data, error } = await a.client.storage.from(bucket).remove([...mine, `${a.id}/absent`]);
  assert.equal(error, null);
  assert.deepEqual(data.map((o) => o.name).sort(), mine);
  for (const path of mine) {
    const d = await a.client.storage.from(bucket).download(path);
    assert.notEqual(d.error, null);
  }
});
