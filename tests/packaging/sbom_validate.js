// Validates CycloneDX 1.5 JSON files against the format's published JSON
// schema, offline: the schema and its validator are those of npm's
// @cyclonedx/cyclonedx-library (tools/npm). Prints each fault and exits 1.
//
// usage: NODE_PATH=<node_modules> node sbom_validate.js FILE...
const fs = require('fs');
const CDX = require('@cyclonedx/cyclonedx-library');

(async () => {
  const validator = new CDX.Validation.JsonStrictValidator('1.5');
  let bad = 0;
  for (const file of process.argv.slice(2)) {
    const errors = await validator.validate(fs.readFileSync(file, 'utf8'));
    if (errors !== null) {
      console.log(`FAIL: ${file} is not valid CycloneDX 1.5: ${JSON.stringify(errors, null, 2)}`);
      bad = 1;
    }
  }
  process.exit(bad);
})().catch((error) => {
  console.log(`FAIL: ${error}`);
  process.exit(1);
});
