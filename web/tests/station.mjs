// Starts a station for a browser test and opens Debian's Chromium on it.
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const CHROMIUM_FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

export const artifacts = process.env.CORVANE_ARTIFACTS || join(tmpdir(), 'corvane-artifacts');
mkdirSync(artifacts, { recursive: true });

// A station on a free port with a station folder of its own; resolves once it
// prints the address to open. The program is the real station unless named.
export async function startStation(program = process.env.CORVANE_PROGRAM) {
  if (!program) throw new Error('CORVANE_PROGRAM names the station program');
  const folder = mkdtempSync(join(tmpdir(), 'corvane-station-'));
  const child = spawn(program, [`--station-folder=${folder}`, '--listen=127.0.0.1:0'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  let output = '';
  const address = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`station printed no address:\n${output}`)), 20000);
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const found = output.match(/Screen: open (\S+)/);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    });
    child.on('exit', (code) => reject(new Error(`station ended with ${code}:\n${output}`)));
  });
  const stop = async () => {
    const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
    child.kill('SIGTERM');
    const code = await exited;
    rmSync(folder, { recursive: true, force: true });
    return code;
  };
  return { address, stop };
}

// A fresh browser with its own empty profile.
export async function startBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'corvane-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CORVANE_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport: { width: 1280, height: 800 },
  });
  const close = async () => {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { context, close };
}

// A window's panel on the page, by its exact title.
export const panel = (page, title) =>
  page.locator('section.window', { has: page.locator('.title', { hasText: new RegExp(`^${title}$`) }) });
