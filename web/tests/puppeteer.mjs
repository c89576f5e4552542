// Chromium and Firefox alike: a browser that puppeteer-core starts on a fresh profile,
// which goes with it, and each new page made ready as the engine needs before a test
// sees it.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { drawnInPage } from './player.mjs';

// A press lands where the page was drawn, as a player's does, and as WebKit's driver
// presses (webkit.mjs): the element is brought into sight where it is not wholly in it,
// and the page drawn, before it is pressed. The list draws a row only once it is near
// the screen, so that a row pressed at once after the scroll that brings it in would
// not be there yet to take the press.
function drawnBeforePressed(page) {
  page.framesDrawn = () => page.evaluate(drawnInPage);
  const click = page.click.bind(page);
  page.click = async (selector, options) => {
    await page.$eval(selector, (element) => {
      const box = element.getBoundingClientRect();
      if (box.top < 0 || box.left < 0 || box.bottom > innerHeight || box.right > innerWidth) {
        element.scrollIntoView({ block: 'center', inline: 'center' });
      }
    });
    await page.framesDrawn();
    return click(selector, options);
  };
}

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
      drawnBeforePressed(page);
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
