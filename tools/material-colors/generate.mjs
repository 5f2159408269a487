// Writes the reference Material 3 "tonal spot" colour schemes that tests/utils/test_app_colors.cpp
// compares AppColors against. Run once after `npm install` in this folder:
//   node generate.mjs   (writes ../../tests/data/material_schemes.json)
import { writeFileSync, readFileSync } from 'node:fs';
import { register } from 'node:module';
import { fileURLToPath } from 'node:url';
import { dirname, join } from 'node:path';

register('./extension-hook.mjs', import.meta.url);
const {
  Hct, MaterialDynamicColors, SchemeTonalSpot, argbFromHex, hexFromArgb,
} = await import('@material/material-color-utilities');

const here = dirname(fileURLToPath(import.meta.url));
const seeds = {
  blue: '#2196F3', green: '#4CAF50', purple: '#673AB7',
  amber: '#FFC107', teal: '#009688', red: '#F44336',
};
const roles = [
  'primary', 'onPrimary', 'primaryContainer', 'onPrimaryContainer',
  'secondary', 'onSecondary', 'secondaryContainer', 'onSecondaryContainer',
  'tertiary', 'onTertiary', 'tertiaryContainer', 'onTertiaryContainer',
  'error', 'onError', 'errorContainer', 'onErrorContainer',
  'primaryFixed', 'primaryFixedDim', 'onPrimaryFixed', 'onPrimaryFixedVariant',
  'secondaryFixed', 'secondaryFixedDim', 'onSecondaryFixed', 'onSecondaryFixedVariant',
  'tertiaryFixed', 'tertiaryFixedDim', 'onTertiaryFixed', 'onTertiaryFixedVariant',
  'background', 'onBackground', 'surface', 'onSurface', 'surfaceVariant', 'onSurfaceVariant',
  'surfaceDim', 'surfaceBright', 'surfaceContainerLowest', 'surfaceContainerLow',
  'surfaceContainer', 'surfaceContainerHigh', 'surfaceContainerHighest',
  'outline', 'outlineVariant', 'inverseSurface', 'inverseOnSurface', 'inversePrimary',
  'surfaceTint', 'shadow', 'scrim',
];

const pkg = JSON.parse(readFileSync(
  join(here, 'node_modules/@material/material-color-utilities/package.json'), 'utf8'));
const out = { generator: `${pkg.name} ${pkg.version}`, variant: 'tonalSpot', contrastLevel: 0, schemes: {} };
for (const [name, hex] of Object.entries(seeds)) {
  out.schemes[name] = { seed: hex };
  for (const isDark of [false, true]) {
    const scheme = new SchemeTonalSpot(Hct.fromInt(argbFromHex(hex)), isDark, 0);
    out.specVersion = scheme.specVersion;
    const colours = {};
    for (const role of roles) {
      colours[role] = hexFromArgb(MaterialDynamicColors[role].getArgb(scheme)).toUpperCase();
    }
    out.schemes[name][isDark ? 'dark' : 'light'] = colours;
  }
}
const target = join(here, '../../tests/data/material_schemes.json');
writeFileSync(target, JSON.stringify(out, null, 2) + '\n');
console.log(`wrote ${target}`);
