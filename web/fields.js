// The form's fields: the mage's name and the six entries, each entry with a note of
// what the core read in it, and the keys that move from one field to the next.
import { entryIds, entryLabels, nameCut } from './entries.js';
import { noteOf, offeredDigits } from './notes.js';

const entryFields = entryIds.map((id) => document.getElementById(id));
const nameField = document.getElementById('name');
const labels = entryLabels();
const notes = entryIds.map((id) => document.getElementById(`${id}-note`));

// A phone's number keypad where it has a minus sign: Android's has, the iPhone's and the
// iPad's have none, so there the full keyboard stays.
if (/iPhone|iPad|iPod/.test(navigator.userAgent) ||
    (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1)) {
  entryFields.forEach((field) => field.setAttribute('inputmode', 'text'));
}

// The mage in the fields: { name, entries: the six texts }.
export const current = () => ({ name: nameField.value, entries: entryFields.map((field) => field.value) });

// Every entry goes in as typed text, never as markup. A name from elsewhere is cut to
// what the field takes from the keyboard.
export function fill({ name, entries }) {
  nameField.value = nameCut(name);
  entries.forEach((text, index) => { entryFields[index].value = text; });
}

// Reads each entry with the core's reader and says beside it what was read. Returns the
// six numbers, or null with the labels of the entries that hold no number; and the
// labels of those read in part, each with its number. `useDigits(index)` is called
// once the player has taken the offer of a number written in groups as digits.
export function readEntries(calculator, useDigits) {
  const six = [];
  const partlyRead = [];
  const missing = [];
  entryFields.forEach((field, index) => {
    const reading = calculator.read(field.value);
    if (reading === null) {
      field.setAttribute('aria-invalid', 'true');
      notes[index].textContent = 'No number';
      missing.push(labels[index]);
      return;
    }
    field.removeAttribute('aria-invalid');
    six.push(reading.number);
    const note = noteOf(reading);
    if (note === '') {
      notes[index].textContent = '';
      return;
    }
    partlyRead.push(`${labels[index]} read as ${reading.number}`);
    // The game's own way of writing a number: one press rewrites it as digits. The button
    // comes first, so that it stays in sight when the note is cut.
    const digits = offeredDigits(field.value, reading);
    if (digits === null) {
      notes[index].textContent = note;
      return;
    }
    const use = document.createElement('button');
    use.type = 'button';
    use.className = 'use';
    use.textContent = `Use ${digits}`;
    use.addEventListener('click', () => {
      field.value = digits;
      useDigits(index);
      field.focus();
    });
    notes[index].replaceChildren(use, ` ${note}`);
  });
  return { six: missing.length === 0 ? six : null, missing, partlyRead };
}

// Calls `listener` on each change of an entry's text, or of the name's.
export const onEntryInput = (listener) => entryFields.forEach((field) => field.addEventListener('input', listener));
export const onNameInput = (listener) => nameField.addEventListener('input', listener);

// A field reached from the keyboard (Tab, Enter) comes into sight with its label and its
// note, which says what was read: a browser scrolls only the field itself into view, and
// some (Firefox, WebKit) leave its note under the screen's bottom edge or the keyboard.
// Not a field pressed with the pointer: the page must not move under a finger or a mouse
// between the presses of a double or triple click.
function bringIntoSight(field) {
  field.closest('.field').scrollIntoView({ block: 'nearest' });
}
let pressed = false;
// Enter moves on to the next field, as it does at the console's prompts, and selects its
// text so that what is typed next replaces it.
function moveOnFrom(index) {
  const next = entryFields[index + 1];
  if (next === undefined) return;
  next.focus();
  next.select();
  // WebKit leaves a field focused and selected at once where it was, out of sight.
  bringIntoSight(next);
}
entryFields.forEach((field, index) => {
  field.addEventListener('pointerdown', () => { pressed = true; });
  field.addEventListener('pointerup', () => { pressed = false; });
  field.addEventListener('pointercancel', () => { pressed = false; });
  field.addEventListener('focus', () => {
    if (!pressed) bringIntoSight(field);
  });
  field.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      moveOnFrom(index);
    }
  });
});
// The name moves on to the first entry.
nameField.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') {
    event.preventDefault();
    moveOnFrom(-1);
  }
});
document.getElementById('calculator').addEventListener('submit', (event) => {
  event.preventDefault();
});
