#!/usr/bin/env python3
"""Shortest paths over directed-edge states, the oracle of the route search tests.

Input (argv[1]), one item a line:
  E <from state> <to state> <cost> <penalised cost> <edge id>   a transition
  P <pair>                                                        starts a pair
  S <pair> <state> <cost> <penalised cost> <edge id>              a seed of the pair
  T <pair> <state> <cost> <penalised cost> <edge id>              a state to the pair's end
  D <pair> <cost> <penalised cost> <edge id>                      start to end within one edge
States are the test's own names (edge:turn start edge). "-" for <state> in a
T line stands for the pair's start. Output (argv[2]), per pair:
  <pair> none                                            when no path exists
  <pair> <cost> <penalised cost> <edge id> <edge id> ... the path of least penalised cost
"""
import sys

import networkx as nx


def add(graph, a, b, cost, penalised, edge):
    old = graph.get_edge_data(a, b)
    if old is None or penalised < old["p"]:
        graph.add_edge(a, b, c=cost, p=penalised, e=edge)


def main():
    base = nx.DiGraph()
    pairs = {}
    order = []
    with open(sys.argv[1]) as f:
        for line in f:
            t = line.split()
            if not t:
                continue
            if t[0] == "E":
                base.add_node(t[1])
                add(base, t[1], t[2], float(t[3]), float(t[4]), int(t[5]))
            elif t[0] == "P":
                pairs[t[1]] = []
                order.append(t[1])
            else:
                pairs[t[1]].append(t)
    with open(sys.argv[2], "w") as out:
        for pair in order:
            g = base.copy()
            start, end = ("start", pair), ("end", pair)
            g.add_node(start)
            g.add_node(end)
            for t in pairs[pair]:
                if t[0] == "S":
                    add(g, start, t[2], float(t[3]), float(t[4]), int(t[5]))
                elif t[0] == "T":
                    a = start if t[2] == "-" else t[2]
                    add(g, a, end, float(t[3]), float(t[4]), int(t[5]))
                elif t[0] == "D":
                    add(g, start, end, float(t[2]), float(t[3]), int(t[4]))
            try:
                path = nx.dijkstra_path(g, start, end, weight="p")
            except nx.NetworkXNoPath:
                out.write(f"{pair} none\n")
                continue
            cost = penalised = 0.0
            edges = []
            for a, b in zip(path, path[1:]):
                d = g[a][b]
                cost += d["c"]
                penalised += d["p"]
                if not edges or edges[-1] != d["e"]:
                    edges.append(d["e"])
            out.write(f"{pair} {cost!r} {penalised!r} " + " ".join(map(str, edges)) + "\n")


if __name__ == "__main__":
    main()
