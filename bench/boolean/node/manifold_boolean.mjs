// Union, difference (first minus second) and intersection of two closed
// triangle meshes by manifold-3d: the second opinion of the boolean tests and
// the manifold-3d rows of the boolean benchmark.
//
//   node manifold_boolean.mjs A.bin B.bin OUT.txt [--ops=union,difference,intersection]
//                             [--repeat=N] [--check]
//
// A.bin and B.bin: uint32 point count, uint32 triangle count (little-endian),
// the points as three float64 each, the triangles as three uint32 each
// (counter-clockwise from outside). manifold-3d keeps positions in float32.
// OUT.txt gets lines "key value": a_volume, a_area, b_volume, b_area and per
// operation <op>_volume, <op>_area, <op>_triangles, <op>_seconds (the
// smallest of N runs of the operation alone: reading and the building of
// the two input manifolds are not timed), <op>_status (0 when manifold-3d
// reports no error) and, with --check, <op>_closed (1 when every directed
// edge of the result meets exactly one opposite edge).
// Exit status 77 when the manifold-3d package is not installed (see
// scripts/install-bench-deps), 2 on bad arguments or input.

import { readFileSync, writeFileSync } from 'node:fs';
import { performance } from 'node:perf_hooks';

const args = process.argv.slice(2);
const files = args.filter((a) => !a.startsWith('--'));
const option = (name, fallback) => {
  const hit = args.find((a) => a.startsWith(`--${name}=`));
  return hit ? hit.slice(name.length + 3) : fallback;
};
if (files.length !== 3) {
  console.error('usage: node manifold_boolean.mjs A.bin B.bin OUT.txt [--ops=...] [--repeat=N] [--check]');
  process.exit(2);
}
const ops = option('ops', 'union,difference,intersection').split(',');
const repeat = Math.max(1, parseInt(option('repeat', '1'), 10) || 1);
const check = args.includes('--check');
for (const op of ops) {
  if (!['union', 'difference', 'intersection'].includes(op)) {
    console.error(`unknown operation ${op}`);
    process.exit(2);
  }
}

let Module;
try {
  Module = (await import('manifold-3d')).default;
} catch (error) {
  console.error(`manifold-3d is not installed: ${error.message}`);
  process.exit(77);
}
const wasm = await Module();
wasm.setup();
const { Manifold, Mesh } = wasm;

function readSolid(path) {
  const bytes = readFileSync(path);
  if (bytes.length < 8) throw new Error(`${path}: too short`);
  const points = bytes.readUInt32LE(0);
  const triangles = bytes.readUInt32LE(4);
  if (bytes.length !== 8 + points * 24 + triangles * 12) throw new Error(`${path}: wrong length`);
  // Copies, so that the typed arrays start aligned.
  const xyz = new Float64Array(bytes.buffer.slice(bytes.byteOffset + 8, bytes.byteOffset + 8 + points * 24));
  const start = bytes.byteOffset + 8 + points * 24;
  const ids = new Uint32Array(bytes.buffer.slice(start, start + triangles * 12));
  return new Mesh({ numProp: 3, vertProperties: Float32Array.from(xyz), triVerts: ids });
}

// Every directed edge of the welded result met by exactly one opposite edge.
function closed(mesh) {
  const n = mesh.vertProperties.length / mesh.numProp;
  const canonical = new Uint32Array(n);
  for (let v = 0; v < n; ++v) canonical[v] = v;
  if (mesh.mergeFromVert) {
    for (let k = 0; k < mesh.mergeFromVert.length; ++k) canonical[mesh.mergeFromVert[k]] = mesh.mergeToVert[k];
  }
  const tri = mesh.triVerts;
  const forward = new Float64Array(tri.length);
  const backward = new Float64Array(tri.length);
  for (let t = 0; t < tri.length; t += 3) {
    for (let k = 0; k < 3; ++k) {
      const a = canonical[tri[t + k]];
      const b = canonical[tri[t + ((k + 1) % 3)]];
      forward[t + k] = a * n + b;
      backward[t + k] = b * n + a;
    }
  }
  forward.sort();
  backward.sort();
  for (let k = 0; k < forward.length; ++k) {
    if (forward[k] !== backward[k] || (k > 0 && forward[k] === forward[k - 1])) return false;
  }
  return tri.length > 0;
}

const out = [];
let a;
let b;
try {
  a = new Manifold(readSolid(files[0]));
  b = new Manifold(readSolid(files[1]));
} catch (error) {
  console.error(`cannot make manifolds of the input: ${error.message ?? error}`);
  process.exit(2);
}
out.push(`a_volume ${a.volume()}`, `a_area ${a.surfaceArea()}`);
out.push(`b_volume ${b.volume()}`, `b_area ${b.surfaceArea()}`);
const run = { union: () => a.add(b), difference: () => a.subtract(b), intersection: () => a.intersect(b) };
const statusCode = (s) => (typeof s === 'number' ? s : s === 'NoError' ? 0 : String(s));
for (const op of ops) {
  let best = Infinity;
  let result = null;
  for (let r = 0; r < repeat; ++r) {
    if (result) result.delete();
    const t0 = performance.now();
    result = run[op]();
    result.numTri(); // the boolean is evaluated lazily: force it inside the clock
    best = Math.min(best, (performance.now() - t0) / 1000);
  }
  out.push(`${op}_volume ${result.volume()}`, `${op}_area ${result.surfaceArea()}`);
  out.push(`${op}_triangles ${result.numTri()}`, `${op}_seconds ${best}`);
  out.push(`${op}_status ${statusCode(result.status())}`);
  if (check) out.push(`${op}_closed ${closed(result.getMesh()) ? 1 : 0}`);
  result.delete();
}
writeFileSync(files[2], `${out.join('\n')}\n`);
