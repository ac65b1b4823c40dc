// The station's frame in the browser: the token, one browser at a time, a
// waiting browser picking the station up by itself once the first went away,
// and a page that finds its station again after the station restarted.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { artifacts, freePort, newStationFolder, startBrowser, startStation } from './station.mjs';

test('the frame connects, refuses a second browser and survives the first one leaving', async () => {
  const station = await startStation();
  const browser = await startBrowser();
  try {
    const page = await browser.context.newPage();
    await page.goto(station.address);
    // The status bar names the station by its folder.
    await page.locator('#connection', { hasText: `Connected to station ${station.folder}` }).waitFor();
    assert.equal(await page.title(), 'Corvane');
    await page.screenshot({ path: join(artifacts, 'frame.png') });

    const second = await browser.context.newPage();
    await second.goto(station.address);
    await second.locator('#status-bar.reconnecting', { hasText: 'in use in another browser' }).waitFor();

    await page.close();
    await second.locator('#connection', { hasText: 'Connected to station' }).waitFor();
    assert.equal(await second.locator('#status-bar.reconnecting').count(), 0);

    const withoutToken = await browser.context.request.fetch(station.address.replace(/\?token=.*/, 'client.js'), {
      headers: { cookie: '' },
    });
    assert.equal(withoutToken.status(), 403);
  } finally {
    await browser.close();
    assert.equal(await station.stop(), 0);
  }
});

test('the page reconnects by itself when its station restarts', async () => {
  const folder = newStationFolder();
  const port = await freePort();
  let station = await startStation(undefined, { folder, port });
  const browser = await startBrowser();
  try {
    const page = await browser.context.newPage();
    await page.goto(station.address);
    await page.locator('#connection', { hasText: 'Connected to station' }).waitFor();

    assert.equal(await station.stop(), 0);
    await page.locator('#status-bar.reconnecting', { hasText: 'Reconnecting to the station' }).waitFor();
    await page.screenshot({ path: join(artifacts, 'reconnecting.png') });

    station = await startStation(undefined, { folder, port });
    await page.locator('#connection', { hasText: `Connected to station ${folder}` }).waitFor();
    assert.equal(await page.locator('#status-bar.reconnecting').count(), 0);
  } finally {
    await browser.close();
    assert.equal(await station.stop(), 0);
    rmSync(folder, { recursive: true, force: true });
  }
});
