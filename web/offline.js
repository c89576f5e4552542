// Once visited from a web address, the page and its console open without a network: a
// service worker (service-worker.js) keeps their files. Opened from disk the page needs
// none, and browsers run no service workers there.
if ('serviceWorker' in navigator && window.location.protocol !== 'file:') {
  // The manifest too, which makes the page one to install: from disk a browser refuses to
  // read it.
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.append(manifest);
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('service-worker.js').catch(() => {
      // Without one, the page works as before, while the network does.
    });
  });
}
