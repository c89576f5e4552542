// Debian's Firefox ESR, driven by puppeteer-core over WebDriver BiDi, on a fresh profile
// that goes with it. The preferred colour scheme is a preference set at launch: BiDi has
// no media emulation.
import puppeteer from 'puppeteer-core';
import { launchOnFreshProfile } from './puppeteer.mjs';

export function launchFirefox({ colorScheme, fontSize, storage = true } = {}) {
  const preferences = {};
  if (colorScheme) preferences['ui.systemUsesDarkTheme'] = colorScheme === 'dark' ? 1 : 0;
  // The player's default font size, for text in Latin script.
  if (fontSize) preferences['font.size.variable.x-western'] = fontSize;
  // Site data refused, cookies and storage alike: a page's localStorage throws.
  if (!storage) preferences['network.cookie.cookieBehavior'] = 2;
  return launchOnFreshProfile('firefox', (profile) => puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.MAGE_POWER_FIREFOX ?? '/usr/bin/firefox-esr',
    headless: true,
    userDataDir: profile,
    extraPrefsFirefox: preferences,
  }), async (page) => {
    // puppeteer's BiDi mouse counts clicks by `count` alone: a triple click by
    // `clickCount`, as the tests say it for Chromium, would select nothing.
    const click = page.click.bind(page);
    page.click = (selector, { clickCount, ...rest } = {}) =>
      click(selector, clickCount === undefined ? rest : { ...rest, count: clickCount });
  });
}
