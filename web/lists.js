// Lists: the browser holds only the rows the station shows. Its scroll bar is
// drawn from the station's first row, visible rows and row count; scrolling,
// paging and picking rows are messages, and the station answers with the rows.
import { send } from './connection.js';
import { element as el, sideButton } from './dom.js';

const ROW_HEIGHT = 22;     // px, as in style.css (--row-height)
const WIDTH_UNIT = 1.6;    // px per list-format width unit
const WHEEL_STEP = 40;     // wheel delta per row scrolled

function cellsOf(state) {
  return state.columns && state.columns.length ? state.columns : [{ width: 0, justification: 'L' }];
}

function justify(cell, column) {
  const align = { R: 'right', D: 'right', C: 'center' }[column.justification] || 'left';
  cell.style.textAlign = align;
  if (column.width) cell.style.flex = `0 0 ${Math.round(column.width * WIDTH_UNIT)}px`;
}

export function createList(control, windowId) {
  const element = el('div', 'list', { role: 'grid' });
  element.tabIndex = 0;
  const head = el('div', 'list-head', { role: 'row' });
  const main = el('div', 'list-main');
  const rows = el('div', 'list-rows', { role: 'rowgroup' });
  const bar = el('div', 'scrollbar', { 'aria-hidden': 'true' });
  const up = sideButton('scroll-up', '\u25b2');
  const track = el('div', 'track');
  const thumb = el('div', 'thumb');
  track.append(thumb);
  const down = sideButton('scroll-down', '\u25bc');
  bar.append(up, track, down);
  main.append(rows, bar);
  element.append(head, main);

  const list = { element, rows, head, track, thumb, state: control, sentRows: control.visibleRows };
  const target = () => ({ window: windowId, control: list.state.number });
  const scroll = (action, fields = {}) => send('scroll', { ...target(), action, ...fields });
  const select = (row) => {
    const last = list.state.rowCount;
    if (row > last) return scroll('down');  // past the loaded rows: the station pages
    if (row < 1) return scroll('up');
    if (row !== list.state.selected) send('select', { ...target(), row });
  };
  list.select = select;

  up.addEventListener('click', () => scroll('up'));
  down.addEventListener('click', () => scroll('down'));
  track.addEventListener('mousedown', (event) => {
    if (event.target === thumb) return;
    scroll(event.offsetY < thumb.offsetTop ? 'pageUp' : 'pageDown');
  });
  thumb.addEventListener('mousedown', (event) => {
    event.preventDefault();
    const startY = event.clientY;
    const startTop = thumb.offsetTop;
    const room = Math.max(1, track.clientHeight - thumb.offsetHeight);
    const move = (e) => { thumb.style.top = `${Math.min(room, Math.max(0, startTop + e.clientY - startY))}px`; };
    const release = () => {
      document.removeEventListener('mousemove', move);
      document.removeEventListener('mouseup', release);
      const { rowCount, visibleRows } = list.state;
      const row = 1 + Math.round((thumb.offsetTop / room) * Math.max(0, rowCount - visibleRows));
      scroll('to', { row: Math.max(1, Math.min(row, Math.max(rowCount, 1))) });
    };
    document.addEventListener('mousemove', move);
    document.addEventListener('mouseup', release);
  });
  let wheel = 0;
  element.addEventListener('wheel', (event) => {
    event.preventDefault();
    wheel += event.deltaY;
    while (Math.abs(wheel) >= WHEEL_STEP) {
      scroll(wheel > 0 ? 'down' : 'up');
      wheel -= Math.sign(wheel) * WHEEL_STEP;
    }
  }, { passive: false });
  rows.addEventListener('click', (event) => {
    const row = event.target.closest('.row');
    if (row) select(Number(row.dataset.row));
  });
  rows.addEventListener('dblclick', (event) => {
    if (!event.target.closest('.row')) return;
    if ((list.state.alertKeys || []).includes(5)) send('key', { ...target(), key: 5, state: 0 });
    else send('accept', target());
  });
  rows.addEventListener('contextmenu', (event) => {
    if (!(list.state.alertKeys || []).includes(2)) return;
    event.preventDefault();
    const row = event.target.closest('.row');
    if (row) select(Number(row.dataset.row));
    send('key', { ...target(), key: 2, state: 0 });
  });
  element.addEventListener('keydown', (event) => {
    const { selected, firstRow, visibleRows, rowCount } = list.state;
    const current = selected || firstRow - 1;
    const moves = {
      ArrowDown: current + 1, ArrowUp: current - 1,
      PageDown: Math.min(current + visibleRows, rowCount), PageUp: Math.max(current - visibleRows, 1),
      Home: 1, End: rowCount,
    };
    if (event.key in moves && !event.altKey && !event.ctrlKey) {
      event.preventDefault();
      if (rowCount > 0) select(moves[event.key]);
    } else if (event.key === 'Enter') {
      event.preventDefault();
      event.stopPropagation();
      send('accept', target());
    }
  });
  // The rows the list has room for, when the user makes it taller or shorter.
  new ResizeObserver(() => {
    placeThumb(list);
    const fits = Math.max(1, Math.floor(rows.clientHeight / ROW_HEIGHT));
    if (rows.clientHeight > 0 && fits !== list.sentRows) {
      list.sentRows = fits;
      send('rows', { ...target(), rows: fits });
    }
  }).observe(rows);
  updateList(list, control);
  // Room for the rows the station shows, and for the headings when there are any.
  const lines = control.visibleRows + (list.head.hidden ? 0 : 1);
  element.style.height = `${lines * ROW_HEIGHT + 4}px`;
  return list;
}

export function updateList(list, state) {
  list.state = state;
  const columns = cellsOf(state);
  list.head.replaceChildren(...columns.map((column) => {
    const cell = document.createElement('span');
    cell.className = 'cell';
    cell.textContent = column.heading || '';
    justify(cell, column);
    return cell;
  }));
  list.head.hidden = !columns.some((column) => column.heading);
  const rows = state.rows || [];
  list.rows.replaceChildren(...rows.map((fields, index) => {
    const number = state.firstRow + index;
    const row = document.createElement('div');
    row.className = 'row';
    row.dataset.row = number;
    row.setAttribute('role', 'row');
    row.setAttribute('aria-rowindex', number);
    row.setAttribute('aria-selected', String(number === state.selected));
    columns.forEach((column, c) => {
      const cell = document.createElement('span');
      cell.className = 'cell';
      cell.setAttribute('role', 'gridcell');
      cell.textContent = fields[c] ?? '';
      justify(cell, column);
      if (column.tree && state.levels) cell.style.paddingLeft = `${4 + 16 * Math.max(0, state.levels[index] - 1)}px`;
      row.append(cell);
    });
    return row;
  }));
  list.element.setAttribute('aria-rowcount', state.rowCount);
  list.element.classList.toggle('no-scroll', state.rowCount <= state.visibleRows && state.firstRow <= 1);
  placeThumb(list);
}

// The thumb shows where the view is in the loaded rows and how much of them it shows.
function placeThumb(list) {
  const { rowCount, visibleRows, firstRow } = list.state;
  const total = Math.max(rowCount, 1);
  const room = list.track.clientHeight;
  const height = Math.max(12, Math.min(1, visibleRows / total) * room);
  list.thumb.style.height = `${height}px`;
  list.thumb.style.top = `${Math.min(room - height, ((firstRow - 1) / total) * room)}px`;
}
