#!/usr/bin/env bash
# Prepares the server's data folder: the account list QzSys.mdb, the template QzData.mdb and,
# when the list is empty, the demo account set "001". Existing files are never overwritten.
# usage: prepare-data.sh BUILD_DIR DATA_DIR
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 BUILD_DIR DATA_DIR" >&2
  exit 2
fi
build_dir=$1
data_dir=$2
jetsql="$build_dir/bin/jetsql"
template_dir="$build_dir/bin/template"

for f in "$jetsql" "$template_dir/QzData.mdb" "$template_dir/QzSys.mdb"; do
  if [[ ! -e "$f" ]]; then
    echo "prepare-data: $f is missing; build first (make build)" >&2
    exit 1
  fi
done

# The fixed identifier every account-list row carries.
company_code='6B1D2F0A-8C4E-4E57-9A3B-2D5F7C19E0A4'
demo_no='001'

mkdir -p "$data_dir"
prepared=()

for f in QzSys.mdb QzData.mdb; do
  if [[ ! -e "$data_dir/$f" ]]; then
    cp "$template_dir/$f" "$data_dir/$f"
    prepared+=("$data_dir/$f")
  fi
done

# Last line of a one-value select: the value.
count=$("$jetsql" --db "$data_dir/QzSys.mdb" -e "select count(*) as N from Act_QZSys" | tail -n 1)
if [[ "$count" == "0" ]]; then
  "$jetsql" --db "$data_dir/QzSys.mdb" -e \
    "insert into Act_QZSys(CompanyCode, AccountNo, AccountName, CompanyName) Values('$company_code', '$demo_no', '演示帐套', '演示公司')" \
    >/dev/null
  prepared+=("account set $demo_no (演示帐套) in $data_dir/QzSys.mdb")
fi

# Every listed account set whose folder has no database gets a copy of the template.
accounts=$("$jetsql" --db "$data_dir/QzSys.mdb" -e "select AccountNo from Act_QZSys order by AccountNo" | tail -n +2)
while IFS= read -r no; do
  [[ -z "$no" ]] && continue
  if [[ ! "$no" =~ ^[A-Za-z0-9]+$ ]]; then
    echo "prepare-data: skipping account set '$no' (letters and digits only)" >&2
    continue
  fi
  if [[ ! -e "$data_dir/$no/QzData.mdb" ]]; then
    mkdir -p "$data_dir/$no"
    cp "$template_dir/QzData.mdb" "$data_dir/$no/QzData.mdb"
    prepared+=("$data_dir/$no/QzData.mdb")
  fi
done <<< "$accounts"

if [[ ${#prepared[@]} -eq 0 ]]; then
  echo "prepare-data: $data_dir is ready (nothing to add)"
else
  echo "prepare-data: prepared in $data_dir:"
  printf '  %s\n' "${prepared[@]}"
fi
