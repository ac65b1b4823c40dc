// The browser client: connects to its station and draws what the station
// sends. The station holds every window; this page only shows them and
// reports what the user does.
import { open } from './connection.js';
import { desktopAction } from './desktop.js';
import { installKeys } from './keys.js';
import { notice, showStatus } from './status.js';
import { clearScreen, closeWindow, showScreen, showWindow } from './windows.js';

const frameTitle = document.getElementById('frame-title');
// Whether the station said, on the socket that just closed, that another
// browser holds it: its word then stays up while the page waits.
let heldElsewhere = false;

const handlers = {
  hello(message) {
    frameTitle.textContent = message.title || 'Corvane';
    document.title = frameTitle.textContent;
    showStatus(`Connected to station ${message.station || ''}`.trim());
  },
  busy(message) {
    heldElsewhere = true;
    showStatus(`${message.message} Reconnecting when it lets go...`, 'reconnecting');
  },
  screen(message) {
    showScreen(message.windows);
  },
  window(message) {
    showWindow(message.window);
  },
  closed(message) {
    closeWindow(message.id);
  },
  action(message) {
    desktopAction(message);
  },
  error(message) {
    console.warn('station refused a message:', message.message);
    notice(`Refused: ${message.message}`);
  },
};

installKeys();
open(
  (message) => {
    const handler = handlers[message.type];
    if (handler) handler(message);
  },
  () => {
    clearScreen();
    if (!heldElsewhere) showStatus('Reconnecting to the station...', 'reconnecting');
    heldElsewhere = false;
  },
);
