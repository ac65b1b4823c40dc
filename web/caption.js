// Captions with an accelerator: "&Name:" shows "Name:" with the N underlined
// and answers Alt+N; "&&" is a plain ampersand.

export function setCaption(element, text = '') {
  element.replaceChildren();
  let plain = '';
  for (let i = 0; i < text.length; i += 1) {
    if (text[i] === '&' && i + 1 < text.length) {
      i += 1;
      if (text[i] !== '&') {
        element.append(plain);
        plain = '';
        const key = document.createElement('u');
        key.textContent = text[i];
        element.append(key);
        continue;
      }
    }
    plain += text[i];
  }
  element.append(plain);
}

// The accelerator letter of a caption, in lower case; '' when none.
export function acceleratorOf(text = '') {
  for (let i = 0; i < text.length - 1; i += 1) {
    if (text[i] !== '&') continue;
    if (text[i + 1] !== '&') return text[i + 1].toLowerCase();
    i += 1;
  }
  return '';
}

export function plainCaption(text = '') {
  return text.replace(/&(.)/g, '$1');
}
