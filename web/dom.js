// Small helpers for making elements.

export function element(tag, className, attributes = {}) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
  return made;
}

// A button the mouse uses beside a control (spin steps, drop-downs, scroll
// arrows); the keyboard works the control itself, so it is out of the tab order.
export function sideButton(className, text) {
  const button = element('button', className);
  button.type = 'button';
  button.tabIndex = -1;
  button.textContent = text;
  return button;
}

// A text input with the browser's own suggestions off: the station has the values.
export function textField() {
  const input = element('input', 'entry');
  input.type = 'text';
  input.autocomplete = 'off';
  return input;
}
