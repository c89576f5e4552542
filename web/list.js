'use strict';
// The list of kept mages.
