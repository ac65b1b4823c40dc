// The one WebSocket to the station: every message carries the protocol version
// and a rising sequence number, which the station checks. When the socket
// closes (the station stopped or restarted, or another browser holds it), a new
// one is tried after a pause that grows to a few seconds, until the station
// takes this page again.

const PROTOCOL_VERSION = 1;
const FIRST_RETRY_MS = 500;
const LONGEST_RETRY_MS = 4000;

let socket = null;
let seq = 0;

// OnMessage takes each message; OnClose is told that the socket closed and a
// new one will be tried.
export function open(onMessage, onClose) {
  const scheme = location.protocol === 'https:' ? 'wss' : 'ws';
  const token = new URLSearchParams(location.search).get('token');
  const query = token ? `?token=${encodeURIComponent(token)}` : '';
  let retry = FIRST_RETRY_MS;
  const connect = () => {
    socket = new WebSocket(`${scheme}://${location.host}/ws${query}`);
    socket.addEventListener('message', (event) => {
      const message = JSON.parse(event.data);
      if (message.type === 'hello') retry = FIRST_RETRY_MS;
      onMessage(message);
    });
    socket.addEventListener('close', () => {
      onClose();
      setTimeout(connect, retry);
      retry = Math.min(retry * 2, LONGEST_RETRY_MS);
    });
  };
  connect();
}

// Sends one message to the station; nothing while no connection is open.
export function send(type, fields = {}) {
  if (!socket || socket.readyState !== WebSocket.OPEN) return;
  socket.send(JSON.stringify({ v: PROTOCOL_VERSION, type, seq: ++seq, ...fields }));
}
