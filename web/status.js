// The status bar: the connection and the last notice.
const connection = document.getElementById('connection');
const noticeText = document.getElementById('notice');
const statusBar = document.getElementById('status-bar');

export function showStatus(text, refused = false) {
  connection.textContent = text;
  statusBar.classList.toggle('refused', refused);
}

export function isRefused() {
  return statusBar.classList.contains('refused');
}

export function notice(text) {
  noticeText.textContent = text;
}
