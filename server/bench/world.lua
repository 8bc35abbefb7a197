-- wrk: the world ranking request, as the game sends it.
wrk.method = "POST"
wrk.path = "/ranks/"
wrk.body = '{"data":{"rpc":301,"rankIndex":0}}'
wrk.headers["Content-Type"] = "application/json"
wrk.headers["CLEARANCE"] = os.getenv("RANKS_CLEARANCE") or "XQ_RV_PLOT"
