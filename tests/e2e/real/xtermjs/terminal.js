// xterm.js without a browser, driven by lines of JSON on standard input:
// {"id", "rows", "columns"} makes a terminal, {"id", "write"} (base64)
// feeds it, {"id", "cells": true} asks for its cells once all that came
// before is taken in. On standard output: {"id", "answer"} (base64) for
// what the terminal sends back, {"id", "cells", "cursor"} for the cells.
"use strict";
const { Terminal } = require("@xterm/headless");
const readline = require("readline");

const terminals = new Map();
const say = (message) => process.stdout.write(JSON.stringify(message) + "\n");

// A colour as the reference painter's cells have it: "default", a palette
// index, or "#rrggbb".
function colour(mode, value, isDefault, isPalette) {
    if (isDefault) return "default";
    if (isPalette) return value;
    return "#" + value.toString(16).padStart(6, "0");
}

function cells(terminal) {
    const buffer = terminal.buffer.active;
    const rows = [];
    for (let y = 0; y < terminal.rows; ++y) {
        const line = buffer.getLine(buffer.viewportY + y);
        const row = [];
        for (let x = 0; x < terminal.cols; ++x) {
            const cell = line.getCell(x);
            const inverse = cell.isInverse() !== 0;
            const fg = colour(cell.getFgColorMode(), cell.getFgColor(), cell.isFgDefault(), cell.isFgPalette());
            const bg = colour(cell.getBgColorMode(), cell.getBgColor(), cell.isBgDefault(), cell.isBgPalette());
            row.push([cell.getChars() || " ", inverse ? bg : fg, inverse ? fg : bg, cell.isBlink() !== 0]);
        }
        rows.push(row);
    }
    return rows;
}

readline.createInterface({ input: process.stdin }).on("line", (line) => {
    const message = JSON.parse(line);
    if (message.rows) {
        const terminal = new Terminal({ rows: message.rows, cols: message.columns, allowProposedApi: true });
        terminal.onData((data) => say({ id: message.id, answer: Buffer.from(data, "utf8").toString("base64") }));
        terminals.set(message.id, terminal);
    } else if (message.write) {
        terminals.get(message.id).write(Buffer.from(message.write, "base64"));
    } else if (message.cells) {
        const terminal = terminals.get(message.id);
        // An empty write's callback comes once everything before it is parsed.
        terminal.write("", () => {
            const buffer = terminal.buffer.active;
            say({ id: message.id, cells: cells(terminal), cursor: [buffer.cursorY + 1, buffer.cursorX + 1] });
        });
    }
});
