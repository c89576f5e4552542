// Debian's Chromium, driven by puppeteer-core, on a fresh profile that goes with it:
// shared by the page's tests and its benchmark.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

// As root in CI, with nothing from the network: no sandbox, no updates, no sync. A
// preferred colour scheme is emulated in each page as it opens.
export async function launchChromium({ colorScheme } = {}) {
  const profile = await mkdtemp(join(tmpdir(), 'mage-power-chromium-'));
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: process.env.MAGE_POWER_CHROMIUM ?? '/usr/bin/chromium',
      headless: true,
      userDataDir: profile,
      args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', '--no-first-run'],
    });
  } catch (error) {
    await rm(profile, { recursive: true, force: true });
    throw error;
  }
  if (colorScheme) {
    const newPage = browser.newPage.bind(browser);
    browser.newPage = async (...options) => {
      const page = await newPage(...options);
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
