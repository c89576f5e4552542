import { test } from 'node:test';

test.todo('to be written');
