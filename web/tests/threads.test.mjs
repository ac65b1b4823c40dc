// The thread viewer in the browser, against the test station: it lists the
// forms' threads by name and closes with its Close button.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { onTestStation, panel } from './station.mjs';

test('the thread viewer lists the running threads and closes', () => onTestStation(async (page, launcher) => {
  await launcher.getByRole('button', { name: 'Form' }).click();
  const form = panel(page, 'Form 1');
  await form.waitFor();

  await launcher.locator('.title').click();
  await launcher.getByRole('button', { name: 'Threads' }).click();
  const viewer = panel(page, 'Threads');
  await viewer.waitFor();
  const list = viewer.getByRole('grid');
  // The form's thread with its parent, the launcher;
  // the viewer never lists itself, nor the frame's thread.
  await list.getByRole('row', { name: /Form 1.*Test station/ }).waitFor();
  assert.equal(await list.getByRole('row', { name: /ztThreadViewer/ }).count(), 0);
  assert.equal(await viewer.getByRole('button', { name: 'Show' }).isDisabled(), false);

  await viewer.getByRole('button', { name: 'Close', exact: true }).click();
  await viewer.waitFor({ state: 'detached' });
  await form.getByRole('button', { name: 'Close', exact: true }).click();
  await form.waitFor({ state: 'detached' });
}));
