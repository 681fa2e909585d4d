// Starts the local stack in a folder of its own and stops it at the end of the test file.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const script = join(dirname(fileURLToPath(import.meta.url)), '..', 'localbase.sh');

// `env` adds to the stack's environment, for example QUILLET_SETUP_SQL_FILE for another setup.
export function startStack(lifetime = 3600, env = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'localbase-'));
  const line = execFileSync(script, ['start', dir, String(lifetime)],
    { encoding: 'utf8', env: { ...process.env, ...env } });
  const info = JSON.parse(line.trim().split('\n').pop());
  return {
    ...info,
    // Stops and starts the stack again on the same data; the address may change.
    restart() {
      execFileSync(script, ['stop', dir]);
      const again = execFileSync(script, ['start', dir, String(lifetime)], { encoding: 'utf8' });
      Object.assign(this, JSON.parse(again.trim().split('\n').pop()));
    },
    stop() {
      execFileSync(script, ['stop', dir]);
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
