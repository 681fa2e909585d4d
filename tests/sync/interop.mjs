// An independent implementation of the sync encryption format with Node's own crypto module.
// Reads one JSON request on stdin and answers with one JSON object on stdout:
//   derive:  passphrases      -> keys (hex)
//   open:    key, sealed (b64) -> plaintexts (b64), or null where authentication failed
//   seal:    key, plaintexts (b64) -> sealed (b64), nonce ‖ ciphertext ‖ tag
//   format 2 (the key given, as Node 20 has no Argon2id): v2.key, v2.records [{id, ciphertext
//   "v2:…", blob (b64)}] -> v2.opened [{payload (text), blob (b64)} or null fields]; v2.seal [{id,
//   payload, blob}] -> v2.sealed [{ciphertext, blob}]. Associated data: "clip\n" or "blob\n" and
//   the record's id.
import crypto from 'node:crypto';

const LABEL = Buffer.from('tnq-halvestor-keyfold-r9x2', 'utf8');

function derive(passphrase) {
  const ikm = Buffer.from(passphrase, 'utf8');
  const salt = crypto.createHmac('sha256', ikm).update(LABEL).digest();
  return Buffer.from(crypto.hkdfSync('sha256', ikm, salt, LABEL, 32));
}

function open(key, sealed, aad) {
  if (sealed.length <= 28) return null;
  const nonce = sealed.subarray(0, 12);
  const tag = sealed.subarray(sealed.length - 16);
  const body = sealed.subarray(12, sealed.length - 16);
  try {
    const decipher = crypto.createDecipheriv('aes-256-gcm', key, nonce);
    if (aad) decipher.setAAD(aad);
    decipher.setAuthTag(tag);
    return Buffer.concat([decipher.update(body), decipher.final()]);
  } catch {
    return null;
  }
}

function seal(key, plain, aad) {
  const nonce = crypto.randomBytes(12);
  const cipher = crypto.createCipheriv('aes-256-gcm', key, nonce);
  if (aad) cipher.setAAD(aad);
  const body = Buffer.concat([cipher.update(plain), cipher.final()]);
  return Buffer.concat([nonce, body, cipher.getAuthTag()]);
}

let input = '';
process.stdin.setEncoding('utf8');
process.stdin.on('data', (chunk) => { input += chunk; });
process.stdin.on('end', () => {
  const request = JSON.parse(input);
  const key = request.key ? Buffer.from(request.key, 'hex') : null;
  const answer = {
    keys: (request.passphrases || []).map((p) => derive(p).toString('hex')),
    opened: (request.sealed || []).map((s) => {
      const plain = open(key, Buffer.from(s, 'base64'));
      return plain === null ? null : plain.toString('base64');
    }),
    sealed: (request.plaintexts || []).map((p) => seal(key, Buffer.from(p, 'base64')).toString('base64')),
  };
  if (request.v2) {
    const strong = Buffer.from(request.v2.key, 'hex');
    const aad = (part, id) => Buffer.from(`${part}\n${id}`, 'utf8');
    const PREFIX = 'v2:';
    answer.v2 = {
      opened: (request.v2.records || []).map((r) => {
        const text = r.ciphertext.startsWith(PREFIX)
          ? open(strong, Buffer.from(r.ciphertext.slice(PREFIX.length), 'base64'), aad('clip', r.id))
          : null;
        const blob = r.blob ? open(strong, Buffer.from(r.blob, 'base64'), aad('blob', r.id)) : null;
        return { payload: text === null ? null : text.toString('utf8'), blob: blob === null ? null : blob.toString('base64') };
      }),
      sealed: (request.v2.seal || []).map((r) => ({
        ciphertext: PREFIX + seal(strong, Buffer.from(r.payload, 'utf8'), aad('clip', r.id)).toString('base64'),
        blob: seal(strong, Buffer.from(r.blob, 'base64'), aad('blob', r.id)).toString('base64'),
      })),
    };
  }
  process.stdout.write(JSON.stringify(answer));
});
