// A typed field's editor in the browser, against the test station: the date
// field's ellipsis opens "Edit Date" just right of the field, and the date
// accepted there comes back into the field.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { onTestStation, panel } from './station.mjs';

test('an editor opened from a typed field stands beside that field', () => onTestStation(async (page, launcher) => {
  await launcher.getByRole('button', { name: 'Typed' }).click();
  const form = panel(page, 'Typed fields');
  await form.waitFor();

  const field = form.getByLabel('Due:');
  await form.getByRole('button', { name: '...' }).click();
  const editor = panel(page, 'Edit Date');
  await editor.waitFor();
  const at = await field.boundingBox();
  const placed = await editor.boundingBox();
  assert.ok(Math.abs(placed.x - (at.x + at.width)) <= 1, `editor at x ${placed.x}, field ends at ${at.x + at.width}`);
  assert.ok(Math.abs(placed.y - at.y) <= 1, `editor at y ${placed.y}, field at ${at.y}`);

  await editor.getByLabel('Due:').fill('05/03/2007');
  await page.keyboard.press('Tab');
  await editor.getByRole('button', { name: 'OK' }).click();
  await editor.waitFor({ state: 'detached' });
  await form.getByText('Due date accepted').waitFor();
  assert.equal(await field.inputValue(), '05/03/2007');
}));
