// Reference timing for the cluster index benchmark: builds a supercluster index over the points
// that bench_map wrote (a JSON array of [lon, lat]) with the same settings as the map view:
// radius 80 px, 256 px tiles, zooms 0..19. Prints {"ms": best build time, "sizes": per zoom}.
import Supercluster from 'supercluster';
import {readFileSync} from 'fs';

const points = JSON.parse(readFileSync(process.argv[2], 'utf8'));
const runs = Number(process.argv[3] || 5);
const features = points.map(([lon, lat]) => ({
    type: 'Feature', properties: null, geometry: {type: 'Point', coordinates: [lon, lat]}
}));
let best = Infinity;
let index;
for (let r = 0; r < runs; r++) {
    const t0 = performance.now();
    index = new Supercluster({radius: 80, extent: 256, minZoom: 0, maxZoom: 19}).load(features);
    best = Math.min(best, performance.now() - t0);
}
const sizes = [];
for (let z = 0; z <= 20; z++) sizes.push(index.trees[z].numItems);
console.log(JSON.stringify({ms: best, sizes}));
