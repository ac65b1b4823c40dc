// The station's windows in the browser, against the test station: a form is
// typed into, ticked, its list picked and scrolled by the station, a message
// box and a pop-up menu answered, keys pressed, and windows closed; desktop
// actions are done by the browser; a new browser gets the same windows.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { artifacts, panel, startBrowser, startStation } from './station.mjs';

async function openForm(page, title) {
  const launcher = panel(page, 'Test station');
  await launcher.locator('.title').click();  // brings it to the front, above the forms
  await launcher.getByRole('button', { name: 'Form' }).click();
  const form = panel(page, title);
  await form.waitFor();
  return form;
}

test('a test form is worked through the browser and two windows show at once', async () => {
  const station = await startStation(process.env.CORVANE_TEST_STATION);
  const browser = await startBrowser();
  try {
    const page = await browser.context.newPage();
    await page.goto(station.address);
    await panel(page, 'Test station').waitFor();

    const form = await openForm(page, 'Form 1');
    const status = form.locator('.string').last();
    // The procedure put the focus on the name.
    await assert.doesNotReject(form.getByLabel('Name:').waitFor());
    await page.waitForFunction(() => document.activeElement?.classList.contains('entry'));

    await form.getByLabel('Name:').fill('Ann Lee');
    await page.keyboard.press('Tab');
    await status.filter({ hasText: 'Name: Ann Lee' }).waitFor();

    await form.getByLabel('Amount:').fill('12.5');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => [...document.querySelectorAll('input')].some((i) => i.value.trim() === '12.50'));

    await form.getByRole('checkbox', { name: 'Urgent' }).check();
    await status.filter({ hasText: 'Urgent: 1' }).waitFor();
    await form.getByRole('radio', { name: 'Supplier' }).check();
    await status.filter({ hasText: 'Kind: S' }).waitFor();

    // The list holds only its visible rows; picking and keys go to the station.
    await form.getByRole('tab', { name: 'Lines' }).click();
    const list = form.getByRole('grid');
    await list.getByRole('row', { name: /Item 3\b/ }).click();
    await form.getByText('Picked row 3: Item 3').waitFor();
    assert.equal(await list.locator('.row').count(), 8);
    // Made taller, the list tells the station, which sends as many rows as now fit.
    await list.evaluate((element) => { element.style.height = `${11 * 22 + 4}px`; });
    await list.locator('.row[aria-rowindex="10"]').waitFor();
    assert.equal(await list.locator('.row').count(), 10);
    await list.press('End');
    await form.getByText('Picked row 200: Item 200').waitFor();
    assert.equal(await list.locator('.row').count(), 10);
    assert.equal(await list.locator('.row').first().getAttribute('aria-rowindex'), '191');
    await list.press('F7');
    await status.filter({ hasText: 'Key 118 on ?Lines' }).waitFor();
    await form.locator('.scroll-up').click();
    await list.locator('.row[aria-rowindex="190"]').waitFor();
    await list.press('PageUp');
    await form.getByText('Picked row 190: Item 190').waitFor();

    // A message box answered with a button, then with Esc (its default).
    await form.getByRole('button', { name: 'Ask' }).click();
    const box = panel(page, 'Confirm');
    await box.getByText('Save the changes?').waitFor();
    assert.equal(await form.evaluate((element) => element.inert), true);
    await box.getByRole('button', { name: 'Yes' }).click();
    await status.filter({ hasText: 'Answer: Yes' }).waitFor();
    await form.getByRole('button', { name: 'Ask' }).click();
    await box.waitFor();
    await page.keyboard.press('Escape');
    await status.filter({ hasText: 'Answer: No' }).waitFor();
    await form.getByRole('button', { name: 'Ask' }).click();
    await box.waitFor();
    await page.keyboard.press('ArrowLeft');  // from the default button, No, to Yes
    await page.keyboard.press('Enter');
    await status.filter({ hasText: 'Answer: Yes' }).waitFor();

    // A pop-up menu: its disabled item cannot be chosen; the fourth item is.
    await form.getByRole('button', { name: 'Menu' }).click();
    const menu = page.locator('.kind-popup');
    await menu.waitFor();
    assert.equal(await menu.getByRole('menuitem', { name: 'Delete' }).isDisabled(), true);
    await menu.getByRole('menuitem', { name: 'Select all' }).click();
    await status.filter({ hasText: 'Menu: 4' }).waitFor();

    // The progress display follows the procedure's timer.
    await page.keyboard.press('Alt+r');
    await status.filter({ hasText: 'Done' }).waitFor();
    assert.equal(await form.locator('progress').evaluate((bar) => bar.value), 100);

    const second = await openForm(page, 'Form 2');
    await page.screenshot({ path: join(artifacts, 'two-windows.png') });

    await page.keyboard.press('Escape');
    await second.waitFor({ state: 'detached' });
    await form.getByRole('button', { name: 'Close', exact: true }).click();
    await form.waitFor({ state: 'detached' });
  } finally {
    await browser.close();
    assert.equal(await station.stop(), 0);
  }
});

test('desktop actions are done by the browser and a new browser gets the same windows', async () => {
  const station = await startStation(process.env.CORVANE_TEST_STATION);
  const browser = await startBrowser();
  try {
    await browser.context.route('https://example.test/**', (route) =>
      route.fulfill({ status: 200, contentType: 'text/plain', body: 'order 7' }));
    const page = await browser.context.newPage();
    await page.goto(station.address);
    const launcher = panel(page, 'Test station');
    await launcher.waitFor();

    const [opened] = await Promise.all([
      browser.context.waitForEvent('page'),
      launcher.getByRole('button', { name: 'Web' }).click(),
    ]);
    await opened.waitForURL('https://example.test/orders?id=7');
    await opened.close();

    const [download] = await Promise.all([
      page.waitForEvent('download'),
      launcher.getByRole('button', { name: 'Download' }).click(),
    ]);
    assert.equal(download.suggestedFilename(), 'export.csv');
    assert.match(readFileSync(await download.path(), 'utf8'), /1,Item 1/);

    await launcher.getByRole('button', { name: 'Mail' }).click();
    await page.locator('#notice', { hasText: 'Writing an e-mail to orders@example.test' }).waitFor();
    await launcher.getByRole('button', { name: 'Dial' }).click();
    await page.locator('#notice', { hasText: 'Dialling +441134960000' }).waitFor();

    await openForm(page, 'Form 1');
    await page.reload();
    await panel(page, 'Form 1').waitFor();
    await panel(page, 'Test station').waitFor();
  } finally {
    await browser.close();
    assert.equal(await station.stop(), 0);
  }
});
