// An MCP client on the endpoint at the URL given: it initializes, lists the tools, reads the
// scene, makes one edit, undoes it and validates the game. Exit status 0 when every answer is
// the expected one; otherwise the first mismatch on standard error and status 1.
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StreamableHTTPClientTransport } from "@modelcontextprotocol/sdk/client/streamableHttp.js";

function check(condition, what) {
  if (!condition) {
    console.error(`mcp client: ${what}`);
    process.exit(1);
  }
}

const text = (result) => result.content[0].text;

const client = new Client({ name: "tovlen-e2e", version: "1.0.0" });
await client.connect(new StreamableHTTPClientTransport(new URL(process.argv[2])));

const info = client.getServerVersion();
check(info && info.name === "tovlen-cli", `server info ${JSON.stringify(info)}`);
check(client.getServerCapabilities()?.tools !== undefined, "no tools capability");

const { tools } = await client.listTools();
const names = tools.map((tool) => tool.name);
check(JSON.stringify(names) === JSON.stringify([...names].sort()), `tools not sorted: ${names}`);
check(names.includes("get_scene") && names.includes("validate"), `tools: ${names}`);

const scene = await client.callTool({ name: "get_scene", arguments: {} });
check(!scene.isError, `get_scene: ${text(scene)}`);
check(JSON.parse(text(scene)).entities.some((e) => e.id === "baseplate"), "no baseplate in the scene");

const op = { op: "set_field", id: "baseplate", component: "Transform", field: "position", value: [0, -1, 0] };
const edit = await client.callTool({ name: "edit", arguments: { ops: [op] } });
check(!edit.isError && text(edit) === "applied 1 ops", `edit: ${text(edit)}`);

const undo = await client.callTool({ name: "undo", arguments: {} });
check(!undo.isError && text(undo).startsWith("applied: "), `undo: ${text(undo)}`);

const validate = await client.callTool({ name: "validate", arguments: {} });
check(!validate.isError && text(validate) === "no problems", `validate: ${text(validate)}`);

const missing = await client.callTool({ name: "get_entity", arguments: {} });
check(missing.isError && text(missing) === "failed to deserialize parameters: missing field `id`",
      `get_entity without id: ${text(missing)}`);

await client.close();
console.log("mcp client: every answer as expected");
