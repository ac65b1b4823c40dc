// Desktop actions the station asks for: open a web address, write an e-mail,
// dial a number, download a file. The station checked the address and the
// number; the page builds the links itself so that nothing else is opened.
import { notice } from './status.js';

function follow(href, download) {
  const link = document.createElement('a');
  link.href = href;
  if (download !== undefined) link.download = download;
  link.rel = 'noopener';
  link.style.display = 'none';
  document.body.append(link);
  link.click();
  link.remove();
}

const actions = {
  open(message) {
    const url = new URL(message.address);
    if (url.protocol !== 'http:' && url.protocol !== 'https:') return;
    window.open(url.href, '_blank', 'noopener');
    notice(`Opened ${url.href}`);
  },
  mail(message) {
    const query = new URLSearchParams();
    if (message.subject) query.set('subject', message.subject);
    if (message.body) query.set('body', message.body);
    const params = query.toString().replace(/\+/g, '%20');
    follow(`mailto:${encodeURIComponent(message.to)}${params ? `?${params}` : ''}`);
    notice(`Writing an e-mail to ${message.to}`);
  },
  dial(message) {
    const number = String(message.number).replace(/[^0-9+*#]/g, '');
    follow(`tel:${encodeURIComponent(number)}`);
    notice(`Dialling ${number}`);
  },
  download(message) {
    if (!String(message.url).startsWith('/download/')) return;
    follow(message.url, message.name || '');
    notice(`Downloading ${message.name}`);
  },
};

export function desktopAction(message) {
  const action = actions[message.action];
  if (action) action(message);
}
