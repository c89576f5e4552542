// Chromium and Firefox alike: a browser that puppeteer-core starts on a fresh profile,
// which goes with it, and each new page made ready as the engine needs before a test
// sees it.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// `launch(profile)` starts the browser on the profile's folder; `preparePage(page)` runs
// on each page that browser.newPage() gives.
export async function launchOnFreshProfile(name, launch, preparePage) {
  const profile = await mkdtemp(join(tmpdir(), `mage-power-${name}-`));
  const removeProfile = () => rm(profile, { recursive: true, force: true });
  try {
    const browser = await launch(profile);
    const newPage = browser.newPage.bind(browser);
    browser.newPage = async (...options) => {
      const page = await newPage(...options);
      await preparePage(page);
      return page;
    };
    return {
      browser,
      async close() {
        try {
          await browser.close();
        } finally {
          await removeProfile();
        }
      },
    };
  } catch (error) {
    await removeProfile();
    throw error;
  }
}
