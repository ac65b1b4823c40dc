// The desktop: each window of the station as a panel, several at once and one
// active. A thread takes events only for its newest window, so its older
// windows are inert until that one closes; message boxes, pop-up menus and
// other modal windows float above the rest.
import { send } from './connection.js';
import { buildControls, updateControls } from './controls.js';

const desktop = document.getElementById('desktop');
const CASCADE = 28;      // px between the corners of windows opened one after another
const CASCADE_STEPS = 8;

export const windows = new Map();   // id -> window
let active = null;
let zOrder = 1;
let opened = 0;
let pointer = { x: 80, y: 80 };     // where the last click was: pop-up menus open there

document.addEventListener('mousedown', (event) => { pointer = { x: event.clientX, y: event.clientY }; }, true);
document.addEventListener('contextmenu', (event) => { pointer = { x: event.clientX, y: event.clientY }; }, true);

function isFloating(state) {
  return state.kind === 'message' || state.kind === 'popup' || state.modal;
}

function makePanel(state) {
  const panel = document.createElement('section');
  panel.className = `window kind-${state.kind}`;
  panel.dataset.window = state.id;
  panel.setAttribute('role', state.kind === 'popup' ? 'menu' : 'dialog');
  panel.tabIndex = -1;
  const win = { id: state.id, state, panel };
  if (state.kind !== 'popup') {
    const bar = document.createElement('header');
    bar.className = 'title-bar';
    const title = document.createElement('span');
    title.className = 'title';
    const close = document.createElement('button');
    close.type = 'button';
    close.className = 'close';
    close.tabIndex = -1;
    close.setAttribute('aria-label', 'Close window');
    close.textContent = '\u00d7';
    close.addEventListener('click', () => send('close', { window: win.id }));
    bar.append(title, close);
    panel.append(bar);
    win.title = title;
    dragBy(bar, panel);
  }
  win.menu = document.createElement('div');
  win.menu.className = 'menu-strip';
  win.menu.setAttribute('role', 'menubar');
  win.tools = document.createElement('div');
  win.tools.className = 'tool-strip';
  win.body = document.createElement('div');
  win.body.className = state.kind === 'popup' ? 'popup-items' : 'body form';
  panel.append(win.menu, win.tools, win.body);
  panel.addEventListener('mousedown', () => activate(win, false));
  panel.addEventListener('focusin', () => activate(win, false));
  return win;
}

// Moves a panel by its title bar, inside the desktop.
function dragBy(handle, panel) {
  handle.addEventListener('mousedown', (event) => {
    if (event.target.closest('button')) return;
    event.preventDefault();
    const startX = event.clientX - panel.offsetLeft;
    const startY = event.clientY - panel.offsetTop;
    const move = (e) => {
      panel.style.left = `${Math.max(0, e.clientX - startX)}px`;
      panel.style.top = `${Math.max(0, e.clientY - startY)}px`;
    };
    const release = () => {
      document.removeEventListener('mousemove', move);
      document.removeEventListener('mouseup', release);
    };
    document.addEventListener('mousemove', move);
    document.addEventListener('mouseup', release);
  });
}

// The element of control Number of the window with id Window, drawn now.
function controlElement(window, number) {
  const owner = windows.get(window);
  const drawn = owner && owner.controls.get(number);
  return drawn ? drawn.element : null;
}

function position(win) {
  const { panel, state } = win;
  const anchor = state.beside && controlElement(state.beside.window, state.beside.control);
  if (anchor) {
    // An editor opened from a control stands just right of it, inside the desktop.
    const bounds = desktop.getBoundingClientRect();
    const at = anchor.getBoundingClientRect();
    panel.style.left = `${Math.max(0, Math.min(at.right - bounds.left, desktop.clientWidth - panel.offsetWidth))}px`;
    panel.style.top = `${Math.max(0, Math.min(at.top - bounds.top, desktop.clientHeight - panel.offsetHeight))}px`;
  } else if (state.kind === 'popup') {
    const bounds = desktop.getBoundingClientRect();
    panel.style.left = `${Math.max(0, pointer.x - bounds.left)}px`;
    panel.style.top = `${Math.max(0, pointer.y - bounds.top)}px`;
  } else if (isFloating(state)) {
    panel.style.left = `${Math.max(0, (desktop.clientWidth - panel.offsetWidth) / 2)}px`;
    panel.style.top = `${Math.max(0, (desktop.clientHeight - panel.offsetHeight) / 3)}px`;
  } else {
    const step = opened % CASCADE_STEPS;
    panel.style.left = `${16 + step * CASCADE}px`;
    panel.style.top = `${12 + step * CASCADE}px`;
    opened += 1;
  }
}

// The pop-up menu's items in their order, with its separators between them.
function separatePopup(win) {
  let item = 0;
  const items = [...win.body.children];
  for (const text of win.state.buttons || []) {
    if (text === '-') {
      const line = document.createElement('hr');
      line.className = 'separator';
      if (items[item]) items[item].before(line); else win.body.append(line);
    } else {
      item += 1;
    }
  }
}

function focusables(win) {
  return [...win.panel.querySelectorAll('input, textarea, button, [tabindex="0"]')].filter((element) =>
    !element.disabled && element.tabIndex >= 0 && element.offsetParent !== null);
}

// Focuses the control the procedure selected, else the first one that takes focus.
function focusWindow(win) {
  const chosen = win.state.focus && win.controls.get(win.state.focus);
  const target = (chosen && chosen.focusable && !chosen.focusable.disabled && chosen.focusable) || focusables(win)[0];
  (target || win.panel).focus();
}

export function activate(win, focus = true) {
  if (!win || win.panel.inert) return;
  if (active !== win) {
    if (active) active.panel.classList.remove('active');
    active = win;
    win.panel.classList.add('active');
    win.panel.style.zIndex = String(++zOrder + (isFloating(win.state) ? 10000 : 0));
  }
  if (focus && !win.panel.contains(document.activeElement)) focusWindow(win);
}

export function activeWindow() {
  return active && windows.has(active.id) ? active : null;
}

// A thread's older windows wait behind its newest one.
function markWaiting() {
  const newest = new Map();
  for (const win of windows.values())
    newest.set(win.state.thread, Math.max(newest.get(win.state.thread) || 0, win.id));
  for (const win of windows.values()) {
    const waiting = newest.get(win.state.thread) !== win.id;
    win.panel.inert = waiting;
    win.panel.classList.toggle('waiting', waiting);
  }
}

function draw(win) {
  const { state, panel } = win;
  if (win.title) win.title.textContent = state.title;
  panel.setAttribute('aria-label', state.title || state.kind);
  panel.hidden = !!state.hidden;
  panel.classList.toggle('iconised', !!state.iconised);
  panel.classList.toggle('maximised', !!state.maximised);
  panel.classList.toggle('floating', isFloating(state));
  updateControls(win);
}

export function showWindow(state) {
  let win = windows.get(state.id);
  const previousFocus = win ? win.state.focus : 0;
  if (win && win.state.controls.length !== state.controls.length) {
    win.panel.remove();   // controls were made or destroyed: draw it anew
    windows.delete(state.id);
    win = null;
  }
  if (!win) {
    win = makePanel(state);
    buildControls(win);
    if (state.kind === 'popup') separatePopup(win);
    windows.set(state.id, win);
    desktop.append(win.panel);
    draw(win);
    position(win);
    markWaiting();
    activate(win);
    return;
  }
  const placed = win.state.beside;
  win.state = state;
  draw(win);
  if (state.beside && (!placed || placed.window !== state.beside.window || placed.control !== state.beside.control))
    position(win);
  if (state.focus && state.focus !== previousFocus && active === win) focusWindow(win);
}

export function closeWindow(id) {
  const win = windows.get(id);
  if (!win) return;
  win.panel.remove();
  windows.delete(id);
  markWaiting();
  if (active === win) {
    active = null;
    const next = [...windows.values()].filter((w) => !w.panel.inert && !w.state.hidden)
      .sort((a, b) => Number(b.panel.style.zIndex) - Number(a.panel.style.zIndex))[0];
    activate(next);
  }
}

export function showScreen(states) {
  const ids = new Set(states.map((state) => state.id));
  for (const id of [...windows.keys()]) if (!ids.has(id)) closeWindow(id);
  for (const state of states) showWindow(state);
}

export function clearScreen() {
  for (const id of [...windows.keys()]) closeWindow(id);
}

// The next (or previous) window that can take the user, in the order opened.
export function cycleWindows(backwards) {
  const open = [...windows.values()].filter((w) => !w.panel.inert && !w.state.hidden);
  if (!open.length) return;
  const at = open.indexOf(active);
  activate(open[(at + (backwards ? open.length - 1 : 1)) % open.length]);
}

export { focusables };
