// The player's own mage: one kept name marked "This is me", against which every other
// mage and the fields' results are measured. The mark is the name alone, kept on this
// device apart from the list, so that the list's format does not change for it and a
// mage removed and kept again, or brought back by Undo, is the player's again.
import { nameKey } from './entries.js';
import { shownDifference } from './figures.js';
import { keys, read, write } from './storage.js';

// The name marked, or null when none is (or storage cannot be read).
export function readPlayerName() {
  const stored = read(keys.player);
  return stored?.text ?? null;
}

// Marks `name` as the player's, or none with null; false where storage refused it.
export const savePlayerName = (name) => write(keys.player, name);

// The player's mage in `list`, or null: the row whose name is the name marked, whatever
// its case and spaces, as names are matched everywhere in the list.
export function playerIn(list, name) {
  if (name === null) return null;
  const key = nameKey(name);
  return list.find((mage) => nameKey(mage.name) === key) ?? null;
}

// How far `figure` is from the player's, signed and grouped: "+1,234", "-56", or "0".
// The difference of two 32-bit figures may pass 32 bits; JavaScript's numbers hold it
// exactly.
export const difference = (figure, players) => shownDifference(figure - players);

// The line that says how far a mage's figures are from the player's.
export const againstPlayer = ({ base, army }, player) =>
  `Against ${player.name}: base ${difference(base, player.base)}, army ${difference(army, player.army)}`;
