#!/usr/bin/env python3
"""Checks OTLP/HTTP JSON bodies against the OTLP protobuf schema, strictly.

Usage: check_otlp_json.py PROTO_ROOT MESSAGE FILE...
MESSAGE is ExportLogsServiceRequest or ExportLogsServiceResponse. Each FILE must parse as
that message with no unknown field, use the lowerCamelCase JSON names (the protobuf parser
also takes the proto names, which OTLP forbids), and write enums as integers. Prints one
line per fault and exits 1 on any.
"""
import json
import pathlib
import subprocess
import sys
import tempfile


def main():
    root, message, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    out = tempfile.mkdtemp()
    protos = [str(p.relative_to(root)) for p in pathlib.Path(root).rglob("*.proto")]
    subprocess.run(["protoc", f"-I{root}", f"--python_out={out}", *protos], check=True)
    sys.path.insert(0, out)
    from google.protobuf import json_format
    from opentelemetry.proto.collector.logs.v1 import logs_service_pb2

    cls = getattr(logs_service_pb2, message)
    faults = []

    def names(value, descriptor, path):
        if not isinstance(value, dict):
            faults.append(f"{path}: not an object")
            return
        fields = {f.json_name: f for f in descriptor.fields}
        for key, item in value.items():
            field = fields.get(key)
            if field is None:
                faults.append(f"{path}: {key!r} is not a JSON name of {descriptor.full_name}")
                continue
            items = item if field.label == field.LABEL_REPEATED else [item]
            if not isinstance(items, list):
                faults.append(f"{path}.{key}: not an array")
                continue
            for i, one in enumerate(items):
                if field.message_type is not None:
                    names(one, field.message_type, f"{path}.{key}[{i}]")
                elif field.enum_type is not None and not isinstance(one, int):
                    faults.append(f"{path}.{key}: an enum written as {one!r}, not as an integer")

    for name in files:
        text = pathlib.Path(name).read_text()
        try:
            json_format.Parse(text, cls())
        except json_format.ParseError as error:
            faults.append(f"{name}: {error}")
            continue
        names(json.loads(text), cls.DESCRIPTOR, f"{name}: {message}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
