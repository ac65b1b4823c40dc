// The status bar: the connection (which station, or how it is waiting) and the
// last notice.
const connection = document.getElementById('connection');
const noticeText = document.getElementById('notice');
const statusBar = document.getElementById('status-bar');

// State: 'connected', or 'reconnecting' while the page waits for its station.
export function showStatus(text, state = 'connected') {
  connection.textContent = text;
  statusBar.classList.toggle('reconnecting', state === 'reconnecting');
}

export function notice(text) {
  noticeText.textContent = text;
}
