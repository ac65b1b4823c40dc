// The system's message window and the progress monitor in the browser, against
// the test station: a message and a question answered, then a nested operation
// paused, let go on, paused again and cancelled.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { artifacts, startBrowser, startStation } from './station.mjs';

const launcher = (page) =>
  page.locator('section.window', { has: page.locator('.title', { hasText: /^Test station$/ }) });
// The message window that shows Text on one of its lines.
const message = (page, text) =>
  page.locator('section.window.kind-message', { has: page.locator('.string', { hasText: text }) });
const monitor = (page) => page.locator('section.window.kind-monitor');

test('a message, a question and a nested progress monitor are answered in the browser', async () => {
  const station = await startStation(process.env.CORVANE_TEST_STATION);
  const browser = await startBrowser();
  try {
    const page = await browser.context.newPage();
    await page.goto(station.address);
    await launcher(page).waitFor();

    await launcher(page).getByRole('button', { name: 'Stock' }).click();
    const taken = message(page, 'Stock taken.');
    await taken.waitFor();
    assert.match(await taken.locator('.title').innerText(), /^\[Stock\] Stock$/);
    assert.deepEqual(await taken.locator('.body').getByRole('button').allInnerTexts(), ['Ok']);
    await taken.getByRole('button', { name: 'Ok' }).click();
    const question = message(page, 'Delete the old counts?');
    await question.waitFor();
    assert.deepEqual(await question.locator('.body').getByRole('button').allInnerTexts(), ['Yes', 'No']);
    await question.getByRole('button', { name: 'No' }).click();
    const kept = message(page, 'Old counts kept.');
    await kept.waitFor();
    await kept.getByRole('button', { name: 'Ok' }).click();
    await kept.waitFor({ state: 'detached' });

    await launcher(page).getByRole('button', { name: 'Import' }).click();
    for (const answer of ['Cancel', 'Yes']) {
      // The nested window, with the levels' list, after the operation has run a second.
      const window = monitor(page).filter({ has: page.getByRole('grid') });
      await window.waitFor();
      assert.match(await window.locator('.title').innerText(), /^Importing in progress for /);
      if (answer === 'Cancel') await page.screenshot({ path: join(artifacts, 'monitor.png') });
      await window.getByRole('button', { name: 'Click here to pause or cancel the operation' }).click();
      const pause = message(page, 'Do you want to cancel this operation?');
      await pause.waitFor();
      assert.deepEqual(await pause.locator('.body').getByRole('button').allInnerTexts(), ['Yes', 'No', 'Cancel']);
      await pause.getByRole('button', { name: answer }).click();
      await pause.waitFor({ state: 'detached' });
    }
    const cancelled = message(page, 'Import cancelled.');
    await cancelled.waitFor();
    assert.equal(await monitor(page).count(), 0);
    await cancelled.getByRole('button', { name: 'Ok' }).click();
    await cancelled.waitFor({ state: 'detached' });
  } finally {
    await browser.close();
    assert.equal(await station.stop(), 0);
  }
});
