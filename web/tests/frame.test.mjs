// The station's frame in the browser: the token, one browser at a time, and a
// new browser picking the station up after the first went away.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { artifacts, startBrowser, startStation } from './station.mjs';

test('the frame connects, refuses a second browser and survives the first one leaving', async () => {
  const station = await startStation();
  const browser = await startBrowser();
  try {
    const page = await browser.context.newPage();
    await page.goto(station.address);
    await page.locator('#connection', { hasText: 'Connected to station' }).waitFor();
    assert.equal(await page.title(), 'Corvane');
    await page.screenshot({ path: join(artifacts, 'frame.png') });

    const second = await browser.context.newPage();
    await second.goto(station.address);
    await second.locator('#connection', { hasText: 'in use' }).waitFor();

    await page.close();
    await second.reload();
    await second.locator('#connection', { hasText: 'Connected to station' }).waitFor();

    const withoutToken = await browser.context.request.fetch(station.address.replace(/\?token=.*/, 'client.js'), {
      headers: { cookie: '' },
    });
    assert.equal(withoutToken.status(), 403);
  } finally {
    await browser.close();
    assert.equal(await station.stop(), 0);
  }
});
