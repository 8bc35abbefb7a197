-- wrk: best-score uploads, every one a new best (a device not seen before).
local threads = 0
function setup(thread)
  thread:set("tid", threads)
  threads = threads + 1
end
function init(args)
  prefix = "bench-" .. (os.getenv("RANKS_NODE") or "a") .. "-" .. tid .. "-" .. os.time()
  counter = 0
  clearance = os.getenv("RANKS_CLEARANCE") or "XQ_RV_PLOT"
end
function request()
  counter = counter + 1
  local body = '{"data":{"rpc":201,"deviceID":"' .. prefix .. "-" .. counter .. '","score":"' ..
               (counter % 100000 + 1) .. '"}}'
  return wrk.format("POST", "/ranks/", {["Content-Type"] = "application/json", ["CLEARANCE"] = clearance}, body)
end
