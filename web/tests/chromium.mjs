// Debian's Chromium, driven by puppeteer-core, on a fresh profile that goes with it:
// shared by the page's tests and its benchmark.
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { launchOnFreshProfile } from './puppeteer.mjs';

// As root in CI, with nothing from the network: no sandbox, no updates, no sync.
// Options: colorScheme 'light' or 'dark', what the page's prefers-color-scheme says;
// fontSize, the player's default font size in pixels (Chromium's own setting, 16);
// storage: false, site data refused, so that a page's localStorage throws.
export function launchChromium({ colorScheme, fontSize, storage = true } = {}) {
  const preferences = {};
  if (fontSize) preferences.webkit = { webprefs: { default_font_size: fontSize } };
  if (!storage) preferences.profile = { default_content_setting_values: { cookies: 2 } };
  return launchOnFreshProfile('chromium', async (profile) => {
    await mkdir(join(profile, 'Default'));
    await writeFile(join(profile, 'Default', 'Preferences'), JSON.stringify(preferences));
    return puppeteer.launch({
      executablePath: process.env.MAGE_POWER_CHROMIUM ?? '/usr/bin/chromium',
      headless: true,
      userDataDir: profile,
      args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', '--no-first-run'],
    });
  }, async (page) => {
    if (colorScheme) {
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: colorScheme }]);
    }
  });
}
