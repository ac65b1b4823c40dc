// Keyboard use of the desktop: Tab stays inside the active window, Enter
// accepts a field and moves on, Esc asks the window to close, F1 to F12 and the
// keys a control alerts go to the station as key presses (key code with Shift
// 0x100, Ctrl 0x200 and Alt 0x400), Alt+letter works the control of that
// accelerator, arrows move between tabs, and Ctrl+F6 moves to the next
// window. Keys the browser keeps for itself (Ctrl+W, Ctrl+T, Ctrl+N, Ctrl+Tab)
// never reach the page.
import { send } from './connection.js';
import { acceleratorOf } from './caption.js';
import { activeWindow, cycleWindows, focusables } from './windows.js';

const SHIFT = 0x100;
const CTRL = 0x200;
const ALT = 0x400;
const F1 = 112;
const F12 = 123;
const F6 = 117;

function keyState(event) {
  return (event.shiftKey ? SHIFT : 0) | (event.ctrlKey ? CTRL : 0) | (event.altKey ? ALT : 0);
}

function controlOf(win, element) {
  const holder = element && element.closest && element.closest('[data-control]');
  return holder && win.panel.contains(holder) ? Number(holder.dataset.control) : 0;
}

// What the user typed into the focused field goes to the station first.
function commit(element) {
  if (element && element.dataset && element.dataset.editing) element.dispatchEvent(new Event('change'));
}

function moveFocus(win, from, backwards) {
  const order = focusables(win);
  if (!order.length) return;
  const at = order.indexOf(from);
  const next = at < 0 ? 0 : (at + (backwards ? order.length - 1 : 1)) % order.length;
  order[next].focus();
}

function runAccelerator(win, letter) {
  for (const state of win.state.controls) {
    if (state.hidden || state.disabled || acceleratorOf(state.text) !== letter) continue;
    const drawn = win.controls.get(state.number);
    if (state.kind === 'prompt') {
      const target = drawn.element.htmlFor && document.getElementById(drawn.element.htmlFor);
      if (!target) continue;
      target.focus();
    } else if (drawn.focusable) {
      drawn.focusable.focus();
      if (['button', 'item', 'tool', 'check', 'radio', 'tab'].includes(state.kind)) drawn.focusable.click();
    } else {
      continue;
    }
    return true;
  }
  return false;
}

function onKey(event) {
  const win = activeWindow();
  if (!win) return;
  const target = document.activeElement;
  const code = event.keyCode;
  const state = keyState(event);
  if (code === F6 && event.ctrlKey) {
    event.preventDefault();
    cycleWindows(event.shiftKey);
    return;
  }
  const control = controlOf(win, target);
  const alerted = control && (win.state.controls[control - 1].alertKeys || []).includes(code | state);
  if ((code >= F1 && code <= F12) || alerted) {
    event.preventDefault();
    commit(target);
    send('key', { window: win.id, control, key: code | state, state });
    return;
  }
  if (event.key === 'Escape' && !event.defaultPrevented) {
    event.preventDefault();
    send('close', { window: win.id });
  } else if (event.key === 'Tab') {
    event.preventDefault();
    commit(target);
    moveFocus(win, target, event.shiftKey);
  } else if (event.key === 'Enter' && target && target.tagName === 'INPUT') {
    event.preventDefault();
    commit(target);
    moveFocus(win, target, false);
  } else if (event.altKey && !event.ctrlKey && /^[a-z0-9]$/i.test(event.key)) {
    if (runAccelerator(win, event.key.toLowerCase())) event.preventDefault();
  } else if (target && target.classList.contains('tab') && (event.key === 'ArrowRight' || event.key === 'ArrowLeft')) {
    event.preventDefault();
    const next = event.key === 'ArrowRight' ? target.nextElementSibling : target.previousElementSibling;
    if (next) {
      next.focus();
      next.click();
    }
  } else if (win.state.kind === 'popup' && (event.key === 'ArrowDown' || event.key === 'ArrowUp')) {
    event.preventDefault();
    moveFocus(win, target, event.key === 'ArrowUp');
  } else if (win.state.kind === 'message' && (event.key === 'ArrowRight' || event.key === 'ArrowLeft')) {
    event.preventDefault();
    moveFocus(win, target, event.key === 'ArrowLeft');
  }
}

// A pop-up menu closes, choosing nothing, when the user clicks elsewhere.
function onPointer(event) {
  const win = activeWindow();
  if (win && win.state.kind === 'popup' && !win.panel.contains(event.target)) send('close', { window: win.id });
}

export function installKeys() {
  document.addEventListener('keydown', onKey);
  document.addEventListener('mousedown', onPointer, true);
}
