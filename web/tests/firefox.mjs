// Debian's Firefox ESR, driven by puppeteer-core over WebDriver BiDi, on a fresh profile
// that goes with it. The preferred colour scheme is a preference set at launch: BiDi has
// no media emulation.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export async function launchFirefox({ colorScheme, fontSize, storage = true } = {}) {
  const profile = await mkdtemp(join(tmpdir(), 'mage-power-firefox-'));
  const preferences = {};
  if (colorScheme) preferences['ui.systemUsesDarkTheme'] = colorScheme === 'dark' ? 1 : 0;
  // The player's default font size, for text in Latin script.
  if (fontSize) preferences['font.size.variable.x-western'] = fontSize;
  // Site data refused, cookies and storage alike: a page's localStorage throws.
  if (!storage) preferences['network.cookie.cookieBehavior'] = 2;
  try {
    const browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.MAGE_POWER_FIREFOX ?? '/usr/bin/firefox-esr',
      headless: true,
      userDataDir: profile,
      extraPrefsFirefox: preferences,
    });
    // puppeteer's BiDi mouse counts clicks by `count` alone: a triple click by
    // `clickCount`, as the tests say it for Chromium, would select nothing.
    const newPage = browser.newPage.bind(browser);
    browser.newPage = async (...options) => {
      const page = await newPage(...options);
      const click = page.click.bind(page);
      page.click = (selector, { clickCount, ...rest } = {}) =>
        click(selector, clickCount === undefined ? rest : { ...rest, count: clickCount });
      return page;
    };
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
  } catch (error) {
    await rm(profile, { recursive: true, force: true });
    throw error;
  }
}
