// Debian's Chromium, driven by puppeteer-core, on a fresh profile that goes with it:
// shared by the page's tests and its benchmark.
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

// As root in CI, with nothing from the network: no sandbox, no updates, no sync.
// Options: colorScheme 'light' or 'dark', what the page's prefers-color-scheme says;
// fontSize, the player's default font size in pixels (Chromium's own setting, 16);
// storage: false, site data refused, so that a page's localStorage throws.
export async function launchChromium({ colorScheme, fontSize, storage = true } = {}) {
  const profile = await mkdtemp(join(tmpdir(), 'mage-power-chromium-'));
  const preferences = {};
  if (fontSize) preferences.webkit = { webprefs: { default_font_size: fontSize } };
  if (!storage) preferences.profile = { default_content_setting_values: { cookies: 2 } };
  await mkdir(join(profile, 'Default'));
  await writeFile(join(profile, 'Default', 'Preferences'), JSON.stringify(preferences));
  const browser = await puppeteer.launch({
    executablePath: process.env.MAGE_POWER_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  if (colorScheme) {
    const newPage = browser.newPage.bind(browser);
    browser.newPage = async () => {
      const page = await newPage();
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: colorScheme }]);
      return page;
    };
  }
  return {
    browser,
    async close() {
      try {
        await browser.close();
      } finally {
        await rm(profile, { recursive: true, force: true });
      }
    },
  };
}
