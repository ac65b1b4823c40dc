// The browser client: connects to its station and draws what the station sends.
// The station holds every window; this page only shows them and reports events.

const PROTOCOL_VERSION = 1;

const connection = document.getElementById('connection');
const statusBar = document.getElementById('status-bar');
const frameTitle = document.getElementById('frame-title');

let socket = null;
let seq = 0;

// Sends one event to the station; every message carries the version and a
// rising sequence number.
export function send(type, fields = {}) {
  if (!socket || socket.readyState !== WebSocket.OPEN) return;
  socket.send(JSON.stringify({ v: PROTOCOL_VERSION, type, seq: ++seq, ...fields }));
}

function showStatus(text, refused = false) {
  connection.textContent = text;
  statusBar.classList.toggle('refused', refused);
}

const handlers = {
  hello(message) {
    frameTitle.textContent = message.title || 'Corvane';
    document.title = frameTitle.textContent;
    showStatus(`Connected to station ${message.station || ''}`.trim());
  },
  busy(message) {
    showStatus(message.message, true);
  },
  error(message) {
    console.warn('station refused a message:', message.message);
  },
};

function connect() {
  const scheme = location.protocol === 'https:' ? 'wss' : 'ws';
  const token = new URLSearchParams(location.search).get('token');
  const query = token ? `?token=${encodeURIComponent(token)}` : '';
  socket = new WebSocket(`${scheme}://${location.host}/ws${query}`);
  socket.addEventListener('message', (event) => {
    const message = JSON.parse(event.data);
    const handler = handlers[message.type];
    if (handler) handler(message);
  });
  socket.addEventListener('close', () => {
    if (!statusBar.classList.contains('refused')) showStatus('Disconnected from the station', true);
  });
}

connect();
