'use strict';
// Tables of mages in and out of the list.
