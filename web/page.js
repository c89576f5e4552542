// The page: the form, the list of kept mages and its tables, the console view on demand,
// and the files kept for use offline. Each is a module of its own; this one joins them.
import './offline.js';
import { loadScript } from './core.js';
import { replaceAddress } from './address.js';
import { clearKept, keep, startList } from './list.js';
import { current, onChange, open, remember, startForm } from './form.js';
import { compareWith } from './results.js';
import { startSharedList } from './shared-list.js';
import './tables.js';

startForm();
document.getElementById('keep').addEventListener('click', () => keep(current()));
onChange(clearKept);
// A shared list once put away or kept leaves the address to the form's fields.
startList({
  open,
  onSharedClosed() {
    replaceAddress('');
    remember();
  },
  onPlayerMage: compareWith,
}).then(startSharedList);

// The console view and its terminal load only when the player asks for them; from then
// on console.js has the button. If it did not come, the button asks again.
const openConsole = document.getElementById('open-console');
openConsole.addEventListener('click', function loadConsole() {
  openConsole.disabled = true;
  loadScript('console.js').catch(() => {
    openConsole.disabled = false;
    openConsole.addEventListener('click', loadConsole, { once: true });
  });
}, { once: true });
