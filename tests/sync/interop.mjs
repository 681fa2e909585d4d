// An independent implementation of the sync encryption format with Node's own crypto module.
// Reads one JSON request on stdin and answers with one JSON object on stdout:
//   derive:  passphrases      -> keys (hex)
//   open:    key, sealed (b64) -> plaintexts (b64), or null where authentication failed
//   seal:    key, plaintexts (b64) -> sealed (b64), nonce ‖ ciphertext ‖ tag
import crypto from 'node:crypto';

const LABEL = Buffer.from('tnq-halvestor-keyfold-r9x2', 'utf8');

function derive(passphrase) {
  const ikm = Buffer.from(passphrase, 'utf8');
  const salt = crypto.createHmac('sha256', ikm).update(LABEL).digest();
  return Buffer.from(crypto.hkdfSync('sha256', ikm, salt, LABEL, 32));
}

function open(key, sealed) {
  if (sealed.length <= 28) return null;
  const nonce = sealed.subarray(0, 12);
  const tag = sealed.subarray(sealed.length - 16);
  const body = sealed.subarray(12, sealed.length - 16);
  try {
    const decipher = crypto.createDecipheriv('aes-256-gcm', key, nonce);
    decipher.setAuthTag(tag);
    return Buffer.concat([decipher.update(body), decipher.final()]);
  } catch {
    return null;
  }
}

function seal(key, plain) {
  const nonce = crypto.randomBytes(12);
  const cipher = crypto.createCipheriv('aes-256-gcm', key, nonce);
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
  process.stdout.write(JSON.stringify(answer));
});
