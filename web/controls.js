// The controls of a window, one drawer per kind of the window model. Each is
// made once when its window opens and updated in place from later states, so
// that what the user is typing and where the focus is survive an update.
import { send } from './connection.js';
import { setCaption } from './caption.js';
import { element, sideButton, textField } from './dom.js';
import { createList, updateList } from './lists.js';

// A colour of the window model (blue, green, red bytes from high to low) in CSS.
function cssColour(value) {
  const red = value & 0xff;
  const green = (value >> 8) & 0xff;
  const blue = (value >> 16) & 0xff;
  return `rgb(${red}, ${green}, ${blue})`;
}


// Text inputs keep what the user types until it is accepted (on leaving the
// field, Enter or Tab); the station's text shows whenever nothing is pending.
function textInput(input, target) {
  input.addEventListener('input', () => { input.dataset.editing = '1'; });
  input.addEventListener('change', () => {
    delete input.dataset.editing;
    send('accept', { ...target(), text: input.value });
  });
  return (state) => {
    if (!input.dataset.editing && input.value !== (state.text || '')) input.value = state.text || '';
    input.readOnly = !!state.readOnly;
  };
}

const drawers = {
  prompt(control) {
    const label = element('label', 'prompt');
    return { element: label, update: (state) => setCaption(label, state.text) };
  },
  string(control) {
    const text = element('div', 'string');
    return { element: text, update: (state) => { text.textContent = state.text || ''; } };
  },
  entry(control, target) {
    const input = textField();
    return { element: input, focusable: input, update: textInput(input, target) };
  },
  text(control, target) {
    const area = element('textarea', 'text-box');
    area.rows = 3;
    return { element: area, focusable: area, update: textInput(area, target) };
  },
  spin(control, target) {
    const box = element('span', 'spin');
    const input = textField();
    input.inputMode = 'numeric';
    const step = (by) => {
      if (input.readOnly) return;
      input.value = String((Number.parseFloat(input.value) || 0) + by);
      input.dispatchEvent(new Event('change'));
    };
    const buttons = [['\u25b2', 1], ['\u25bc', -1]].map(([sign, by]) => {
      const button = sideButton('spin-step', sign);
      button.addEventListener('click', () => step(by));
      return button;
    });
    input.addEventListener('keydown', (event) => {
      if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
        event.preventDefault();
        step(event.key === 'ArrowUp' ? 1 : -1);
      }
    });
    box.append(input, ...buttons);
    return { element: box, focusable: input, update: textInput(input, target) };
  },
  combo(control, target) {
    const box = element('span', 'combo');
    const input = textField();
    const toggle = sideButton('combo-drop', '\u25be');
    const drop = element('div', 'drop');
    drop.setAttribute('role', 'listbox');
    drop.hidden = true;
    let state = control;
    const show = (open) => { drop.hidden = !open; };
    toggle.addEventListener('click', () => show(drop.hidden));
    drop.addEventListener('mousedown', (event) => event.preventDefault());
    drop.addEventListener('click', (event) => {
      const row = event.target.closest('.row');
      if (!row) return;
      send('select', { ...target(), row: Number(row.dataset.row) });
      show(false);
    });
    input.addEventListener('keydown', (event) => {
      if (event.altKey && event.key === 'ArrowDown') {
        event.preventDefault();
        show(true);
      } else if (event.key === 'Escape' && !drop.hidden) {
        event.stopPropagation();
        show(false);
      } else if (!drop.hidden && (event.key === 'ArrowDown' || event.key === 'ArrowUp')) {
        event.preventDefault();
        const row = Math.min(Math.max((state.selected || 0) + (event.key === 'ArrowDown' ? 1 : -1), 1), state.rowCount);
        if (row >= 1) send('select', { ...target(), row });
      }
    });
    input.addEventListener('blur', () => show(false));
    box.append(input, toggle, drop);
    const updateText = textInput(input, target);
    return {
      element: box,
      focusable: input,
      update: (next) => {
        state = next;
        updateText(next);
        drop.replaceChildren(...(next.rows || []).map((fields, index) => {
          const row = element('div', 'row');
          row.dataset.row = next.firstRow + index;
          row.setAttribute('role', 'option');
          row.setAttribute('aria-selected', String(next.firstRow + index === next.selected));
          row.textContent = fields.join(' ');
          return row;
        }));
      },
    };
  },
  check(control, target) {
    const label = element('label', 'check');
    const box = element('input');
    box.type = 'checkbox';
    const caption = element('span');
    label.append(box, caption);
    box.addEventListener('change', () => send('accept', { ...target(), text: box.checked ? '1' : '0' }));
    return {
      element: label,
      focusable: box,
      update: (state) => {
        box.checked = !!state.selected;
        setCaption(caption, state.text);
      },
    };
  },
  option(control) {
    const set = element('fieldset', 'option');
    set.setAttribute('role', 'radiogroup');
    const legend = element('legend');
    set.append(legend);
    return { element: set, container: set, update: (state) => setCaption(legend, state.text) };
  },
  radio(control, target, win) {
    const label = element('label', 'radio');
    const input = element('input');
    input.type = 'radio';
    input.name = `w${win.id}-option${control.parent}`;
    const caption = element('span');
    label.append(input, caption);
    input.addEventListener('change', () => {
      if (input.checked) send('accept', { window: win.id, control: control.parent, text: win.controls.get(control.number).state.value });
    });
    return {
      element: label,
      focusable: input,
      dependsOnParent: true,
      update: (state) => {
        setCaption(caption, state.text);
        const option = win.state.controls[control.parent - 1];
        input.checked = !!option && option.value === state.value;
      },
    };
  },
  button(control, target) {
    const button = element('button', 'button');
    button.type = 'button';
    button.addEventListener('click', () => send('accept', target()));
    return { element: button, focusable: button, update: (state) => setCaption(button, state.text) };
  },
  list(control, target, win) {
    const list = createList(control, win.id);
    return { element: list.element, focusable: list.element, list, update: (state) => updateList(list, state) };
  },
  sheet(control) {
    const sheet = element('div', 'sheet');
    const tabs = element('div', 'tabs');
    tabs.setAttribute('role', 'tablist');
    const pages = element('div', 'pages');
    sheet.append(tabs, pages);
    return { element: sheet, tabs, pages, update: () => {} };
  },
  tab(control, target, win) {
    const sheet = win.controls.get(control.parent);
    const index = sheet.tabs.children.length + 1;
    const button = element('button', 'tab');
    button.type = 'button';
    button.setAttribute('role', 'tab');
    const page = element('div', 'page form');
    page.setAttribute('role', 'tabpanel');
    sheet.tabs.append(button);
    sheet.pages.append(page);
    button.addEventListener('click', () => send('select', { window: win.id, control: control.parent, row: index }));
    return {
      element: null,
      container: page,
      focusable: button,
      index,
      dependsOnParent: true,
      update: (state) => {
        setCaption(button, state.text);
        const chosen = (win.state.controls[control.parent - 1].choice || 1) === index;
        button.setAttribute('aria-selected', String(chosen));
        button.tabIndex = chosen ? 0 : -1;
        page.hidden = !chosen;
        button.hidden = !!state.hidden;
      },
    };
  },
  group(control) {
    const set = element('fieldset', 'group form');
    const legend = element('legend');
    set.append(legend);
    return { element: set, container: set, update: (state) => setCaption(legend, state.text) };
  },
  image(control) {
    const image = element('div', 'image');
    image.setAttribute('role', 'img');
    return { element: image, update: (state) => image.setAttribute('aria-label', state.text || '') };
  },
  progress(control) {
    const bar = element('progress', 'progress');
    bar.max = 100;
    return { element: bar, update: (state) => { bar.value = Math.max(0, Math.min(100, state.progress || 0)); } };
  },
  region() {
    return { element: element('div', 'region'), update: () => {} };
  },
  item(control, target, win) {
    const item = element('button', 'item');
    item.type = 'button';
    item.setAttribute('role', 'menuitem');
    item.addEventListener('click', () => send('accept', target()));
    const place = win.state.kind === 'popup' ? win.body : win.menu;
    return { element: item, place, focusable: item, update: (state) => setCaption(item, state.text) };
  },
  tool(control, target, win) {
    const tool = element('button', 'tool');
    tool.type = 'button';
    tool.addEventListener('click', () => send('accept', target()));
    return { element: tool, place: win.tools, focusable: tool, update: (state) => setCaption(tool, state.text) };
  },
};

// Puts a control's element into its container: a prompt and the control after
// it share a line, buttons side by side share a row, the rest take a line each.
function place(container, drawn, kind) {
  if (!drawn.element) return;
  if (drawn.place) {
    drawn.place.append(drawn.element);
    return;
  }
  const last = container.lastElementChild;
  if (kind === 'button') {
    const row = last && last.classList.contains('buttons') ? last : element('div', 'buttons');
    row.append(drawn.element);
    if (row !== last) container.append(row);
    return;
  }
  if (kind !== 'prompt' && last && last.classList.contains('prompt') && !last.htmlFor) {
    container.append(drawn.element);
    drawn.element.classList.add('beside');
    return;
  }
  drawn.element.classList.add(kind === 'prompt' ? 'before' : 'whole');
  container.append(drawn.element);
}

// Draws every control of a window into its body.
export function buildControls(win) {
  win.controls = new Map();
  for (const control of win.state.controls) {
    const draw = drawers[control.kind] || drawers.region;
    const target = () => ({ window: win.id, control: control.number });
    const drawn = draw(control, target, win);
    drawn.state = null;
    const parent = control.parent ? win.controls.get(control.parent) : null;
    const container = parent && parent.container ? parent.container : win.body;
    if (drawn.focusable) drawn.focusable.dataset.control = control.number;
    if (drawn.element) drawn.element.dataset.control = control.number;
    const previous = container.lastElementChild;
    place(container, drawn, control.kind);
    // A prompt names the control that follows it, for Alt+letter and screen readers.
    if (previous && previous.classList.contains('prompt') && drawn.focusable && control.kind !== 'prompt') {
      drawn.focusable.id = `w${win.id}-c${control.number}`;
      previous.htmlFor = drawn.focusable.id;
    }
    win.controls.set(control.number, drawn);
  }
}

export function updateControls(win) {
  for (const state of win.state.controls) {
    const drawn = win.controls.get(state.number);
    if (!drawn) continue;
    // Radios and tabs show their option's value and their sheet's choice too.
    const key = JSON.stringify(state) + (drawn.dependsOnParent ? JSON.stringify(win.state.controls[state.parent - 1]) : '');
    if (drawn.key === key) continue;
    drawn.key = key;
    drawn.state = state;
    drawn.update(state);
    const shown = drawn.element;
    if (shown) {
      shown.hidden = !!state.hidden;
      shown.title = state.tooltip || '';
      if (state.fill !== undefined) shown.style.backgroundColor = cssColour(state.fill);
    }
    if (drawn.focusable) drawn.focusable.disabled = !!state.disabled;
    if (shown && shown.tagName === 'FIELDSET') shown.disabled = !!state.disabled;
  }
}
