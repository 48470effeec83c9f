-- wrk script: sends the signed requests of a file made by scripts/signed-targets.py, each once. Thread k
-- of T takes lines k, k+T, k+2T ..., so no two threads send the same request; a thread that runs out
-- starts over, and those replays are refused (they show as non-2xx answers).
-- Usage: wrk -t T -s scripts/wrk-signed.lua URL -- FILE T
local counter = 0

function setup(thread)
  counter = counter + 1
  thread:set("id", counter)
end

function init(args)
  local step = tonumber(args[2])
  targets, signatures = {}, {}
  local n = 0
  for line in io.lines(args[1]) do
    n = n + 1
    if (n - id) % step == 0 then
      local target, signature = line:match("([^\t]+)\t(.+)")
      targets[#targets + 1] = target
      signatures[#signatures + 1] = signature
    end
  end
  next_line = 0
end

function request()
  next_line = next_line + 1
  if next_line > #targets then next_line = 1 end
  return wrk.format("GET", targets[next_line], {["X-Auth-Token"] = signatures[next_line]})
end
