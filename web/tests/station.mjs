// Starts a station for a browser test and opens Debian's Chromium on it.
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';

const CHROMIUM_FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

export const artifacts = process.env.CORVANE_ARTIFACTS || join(tmpdir(), 'corvane-artifacts');
mkdirSync(artifacts, { recursive: true });

// A port that was free a moment ago, for a station that must come back on it.
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export const newStationFolder = () => mkdtempSync(join(tmpdir(), 'corvane-station-'));

// A station, by default on a free port with a station folder of its own (which
// goes when it stops); resolves once it prints the address to open. The program
// is the real station unless named.
export async function startStation(program = process.env.CORVANE_PROGRAM, { folder, port = 0 } = {}) {
  if (!program) throw new Error('CORVANE_PROGRAM names the station program');
  const ownFolder = !folder;
  if (ownFolder) folder = newStationFolder();
  const child = spawn(program, [`--station-folder=${folder}`, `--listen=127.0.0.1:${port}`], {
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
    if (ownFolder) rmSync(folder, { recursive: true, force: true });
    return code;
  };
  return { address, folder, stop };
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

// Runs Work(page, launcher) in a fresh browser on a fresh test station, whose
// launcher window is shown; both go afterwards, and the station must end cleanly.
export async function onTestStation(work) {
  const station = await startStation(process.env.CORVANE_TEST_STATION);
  const browser = await startBrowser();
  try {
    const page = await browser.context.newPage();
    await page.goto(station.address);
    const launcher = panel(page, 'Test station');
    await launcher.waitFor();
    await work(page, launcher);
  } finally {
    await browser.close();
    assert.equal(await station.stop(), 0);
  }
}
