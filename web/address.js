// The page's address: the link to a mage in, out of the form's fields
// (#name=...&gamepower=...&forts=...), and the link to a list of mages (#list=, the
// list as a table). Nothing here touches the page itself.
import { entryIds, keptEntry } from './entries.js';

const listPrefix = '#list=';

// Whether the address is a list's link: while it is, it is the list's, and the form
// neither reads its own fields from it nor writes them into it.
export const holdsList = () => location.hash.startsWith(listPrefix);

// The list link's table, percent-encoded as the address holds it; null without one.
export const listInAddress = () => (holdsList() ? location.hash.slice(listPrefix.length) : null);

// The mage that the address holds, one name a field, or null when it names none. A name
// that is missing stands for an empty field; the first of a repeated name counts.
export function mageInAddress() {
  if (holdsList()) return null;
  const values = new URLSearchParams(location.hash.slice(1));
  if (!entryIds.some((id) => values.has(id)) && !values.has('name')) return null;
  return { name: values.get('name') ?? '', entries: entryIds.map((id) => values.get(id) ?? '') };
}

// The fragment for a mage: the name leads when there is one; an entry too long to keep
// is empty.
export function mageFragment({ name, entries }) {
  const named = name === '' ? [] : [['name', name]];
  return `#${new URLSearchParams([...named, ...entryIds.map((id, index) => [id, keptEntry(entries[index])])])}`;
}

// The fragment for a list written as a table: encodeURIComponent, with the characters
// that a fragment holds as they are put back, to keep links short.
export function listFragment(table) {
  return listPrefix + encodeURIComponent(table).replace(/%(2C|3A|40|2F|3F|3B|3D|24|26|2B)/g,
    (escape) => decodeURIComponent(escape));
}

// The full link for a fragment of this page.
export const linkTo = (fragment) => new URL(fragment, location.href).href;

// Puts `fragment` in the address in place of the current one (no new step for Back);
// false where the browser refused it (WebKit refuses more than 100 changes in 10
// seconds).
export function replaceAddress(fragment) {
  try {
    history.replaceState(history.state, '', fragment === '' ? location.pathname + location.search : fragment);
    return true;
  } catch {
    return false;
  }
}
