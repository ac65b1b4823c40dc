// The one WebSocket to the station: every message carries the protocol version
// and a rising sequence number, which the station checks.

const PROTOCOL_VERSION = 1;

let socket = null;
let seq = 0;

export function open(onMessage, onClose) {
  const scheme = location.protocol === 'https:' ? 'wss' : 'ws';
  const token = new URLSearchParams(location.search).get('token');
  const query = token ? `?token=${encodeURIComponent(token)}` : '';
  socket = new WebSocket(`${scheme}://${location.host}/ws${query}`);
  socket.addEventListener('message', (event) => onMessage(JSON.parse(event.data)));
  socket.addEventListener('close', onClose);
}

// Sends one message to the station; nothing while no connection is open.
export function send(type, fields = {}) {
  if (!socket || socket.readyState !== WebSocket.OPEN) return;
  socket.send(JSON.stringify({ v: PROTOCOL_VERSION, type, seq: ++seq, ...fields }));
}
